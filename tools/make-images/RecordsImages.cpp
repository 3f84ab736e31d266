// The records screens' pictures: the service tab's four row icons on coloured tiles, the add
// and remove signs, and the selection marks.
#include <cmath>
#include <string>

#include "Drawing.h"

using namespace drawing;

namespace {

constexpr RGB kRed{233, 80, 63};

// A disc with a plus (add) or a minus (remove) in white.
void signDisc(cairo_t* cr, double size, RGB c, bool plus) {
    const double m = size / 2;
    setColor(cr, c);
    cairo_arc(cr, m, m, m - 1, 0, 2 * M_PI);
    cairo_fill(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, m - size * 0.25, m);
    cairo_line_to(cr, m + size * 0.25, m);
    if (plus) {
        cairo_move_to(cr, m, m - size * 0.25);
        cairo_line_to(cr, m, m + size * 0.25);
    }
    cairo_stroke(cr);
}

}  // namespace

bool drawRecordsImages(const std::string& dir) {
    bool ok = true;

    // The medicine box: a case with a handle and a cross.
    ok &= draw(dir, "icon_wdyx", 25, 25, [](cairo_t* cr) {
        tile(cr, kAccent, 25, [](cairo_t* cr) {
            roundedRect(cr, 10, 5, 5, 3, 1);
            cairo_stroke(cr);
            roundedRect(cr, 5, 8, 15, 12, 2);
            cairo_stroke(cr);
            cairo_move_to(cr, 12.5, 10.5);
            cairo_line_to(cr, 12.5, 17.5);
            cairo_move_to(cr, 9, 14);
            cairo_line_to(cr, 16, 14);
            cairo_stroke(cr);
        });
    });
    // The reminders: an alarm clock.
    ok &= draw(dir, "icon_fytx", 25, 25, [](cairo_t* cr) {
        tile(cr, kOrange, 25, [](cairo_t* cr) {
            cairo_arc(cr, 12.5, 13.5, 6.5, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_move_to(cr, 12.5, 10);
            cairo_line_to(cr, 12.5, 13.5);
            cairo_line_to(cr, 15, 15);
            cairo_stroke(cr);
            cairo_move_to(cr, 5.5, 7.5);
            cairo_line_to(cr, 8, 5);
            cairo_move_to(cr, 19.5, 7.5);
            cairo_line_to(cr, 17, 5);
            cairo_stroke(cr);
        });
    });
    // The favourites: a star.
    ok &= draw(dir, "icon_wdsc", 25, 25, [](cairo_t* cr) {
        tile(cr, kRed, 25, [](cairo_t* cr) {
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 == 0 ? 7.5 : 3.2;
                const double a = -M_PI / 2 + i * M_PI / 5;
                const double x = 12.5 + r * std::cos(a), y = 13 + r * std::sin(a);
                i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
            cairo_fill(cr);
        });
    });
    // The query history: a list with a magnifier.
    ok &= draw(dir, "icon_lsjl", 25, 25, [](cairo_t* cr) {
        tile(cr, RGB{95, 140, 210}, 25, [](cairo_t* cr) {
            for (double y : {7.0, 11.0, 15.0}) {
                cairo_move_to(cr, 6, y);
                cairo_line_to(cr, 13, y);
            }
            cairo_stroke(cr);
            cairo_arc(cr, 16, 15, 3.2, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_move_to(cr, 18.4, 17.4);
            cairo_line_to(cr, 20, 19);
            cairo_stroke(cr);
        });
    });
    // The add rows' sign, and the reminder editor's add and remove signs.
    ok &= draw(dir, "icon_tianjia1", 20, 20, [](cairo_t* cr) { signDisc(cr, 20, kAccent, true); });
    ok &= draw(dir, "icon_tianjia2", 22, 22, [](cairo_t* cr) { signDisc(cr, 22, kAccent, true); });
    ok &= draw(dir, "icon_shanchu", 22, 22, [](cairo_t* cr) { signDisc(cr, 22, kRed, false); });
    // Selection marks: an accent disc with a tick, an empty grey ring.
    ok &= draw(dir, "tl_contact_selected", 22, 22, [](cairo_t* cr) {
        setColor(cr, kAccent);
        cairo_arc(cr, 11, 11, 10, 0, 2 * M_PI);
        cairo_fill(cr);
        setColor(cr, kWhite);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 6.5, 11.5);
        cairo_line_to(cr, 9.5, 14.5);
        cairo_line_to(cr, 15.5, 8);
        cairo_stroke(cr);
    });
    ok &= draw(dir, "tl_contact_unselected", 22, 22, [](cairo_t* cr) {
        setColor(cr, kGrey);
        cairo_set_line_width(cr, 1.2);
        cairo_arc(cr, 11, 11, 9.8, 0, 2 * M_PI);
        cairo_stroke(cr);
    });
    return ok;
}

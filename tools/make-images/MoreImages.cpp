// The more tab's and the tip page's pictures: the four row icons on coloured tiles and the
// favourite button's outlined and filled stars.
#include <cmath>
#include <string>

#include "Drawing.h"

using namespace drawing;

namespace {

constexpr RGB kBlue{80, 150, 230};
constexpr RGB kGreen{110, 190, 90};

// A five-pointed star path centred at (cx, cy).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

}  // namespace

bool drawMoreImages(const std::string& dir) {
    bool ok = true;

    // Feedback: a speech bubble with three dots.
    ok &= draw(dir, "icon_yjfk", 24, 24, [](cairo_t* cr) {
        tile(cr, kAccent, 24, [](cairo_t* cr) {
            roundedRect(cr, 5, 6, 14, 10, 2.5);
            cairo_move_to(cr, 8, 16);
            cairo_line_to(cr, 7, 19.5);
            cairo_line_to(cr, 11, 16);
            cairo_stroke(cr);
            for (double x : {9.0, 12.0, 15.0}) {
                cairo_arc(cr, x, 11, 0.9, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        });
    });
    // Rating: a star.
    ok &= draw(dir, "icon_pf", 24, 24, [](cairo_t* cr) {
        tile(cr, kOrange, 24, [](cairo_t* cr) {
            starPath(cr, 12, 12.6, 7.5, 3.2);
            cairo_fill(cr);
        });
    });
    // About: an "i" in a circle.
    ok &= draw(dir, "icon_gy", 24, 24, [](cairo_t* cr) {
        tile(cr, kBlue, 24, [](cairo_t* cr) {
            cairo_arc(cr, 12, 12, 7, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_arc(cr, 12, 8.7, 1, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_set_line_width(cr, 1.8);
            cairo_move_to(cr, 12, 11.3);
            cairo_line_to(cr, 12, 15.8);
            cairo_stroke(cr);
        });
    });
    // Version: a phone outline.
    ok &= draw(dir, "icon_bb", 24, 24, [](cairo_t* cr) {
        tile(cr, kGreen, 24, [](cairo_t* cr) {
            roundedRect(cr, 8, 4.5, 8, 15, 1.8);
            cairo_stroke(cr);
            cairo_arc(cr, 12, 16.8, 0.8, 0, 2 * M_PI);
            cairo_fill(cr);
        });
    });
    // The tip page's favourite button: outlined (not a favourite) and filled (a favourite).
    ok &= draw(dir, "icon_sc_line", 20, 20, [](cairo_t* cr) {
        setColor(cr, kGrey);
        cairo_set_line_width(cr, 1.4);
        starPath(cr, 10, 10.6, 8.5, 3.6);
        cairo_stroke(cr);
    });
    ok &= draw(dir, "icon_sc_full", 20, 20, [](cairo_t* cr) {
        setColor(cr, kOrange);
        starPath(cr, 10, 10.6, 8.5, 3.6);
        cairo_fill(cr);
    });
    return ok;
}

// The home tab's pictures, in the style of the other app images: the header band, the round
// scan button, the magnifier and clear icons of the code field, the history link and "more"
// pictures, the picture of an empty history, and the corner marks of the earlier scan screen.
#include <algorithm>
#include <cmath>
#include <string>

#include "Drawing.h"

using namespace drawing;

namespace {

constexpr RGB kBody{95, 100, 110};

// A few bars of a barcode between x0 and x1.
void barcode(cairo_t* cr, double x0, double x1, double y, double h) {
    const double widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 3, 1, 1, 2, 1, 3, 1, 2, 1};
    double x = x0;
    bool bar = true;
    const double unit = (x1 - x0) / 32;
    for (double w : widths) {
        if (x >= x1) break;
        if (bar) {
            cairo_rectangle(cr, x, y, std::min(w * unit, x1 - x), h);
            cairo_fill(cr);
        }
        x += w * unit;
        bar = !bar;
    }
}

}  // namespace

bool drawHomeImages(const std::string& dir) {
    bool ok = true;

    // The header band: the accent, a little lighter at the top; stretched sideways.
    ok &= draw(dir, "jb_1", 3, 60, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 60);
        cairo_pattern_add_color_stop_rgb(p, 0, 90 / 255.0, 205 / 255.0, 209 / 255.0);
        cairo_pattern_add_color_stop_rgb(p, 1, kAccent.r / 255, kAccent.g / 255, kAccent.b / 255);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });

    // The scan button: a white ring around a disc with a barcode under a red scan line and
    // the words "点击扫码".
    ok &= draw(dir, "btn_sm", 160, 160, [](cairo_t* cr) {
        const double c = 80;
        setColor(cr, kWhite, 0.25);
        cairo_arc(cr, c, c, 78, 0, 2 * M_PI);
        cairo_fill(cr);
        setColor(cr, kWhite);
        cairo_arc(cr, c, c, 66, 0, 2 * M_PI);
        cairo_fill(cr);
        setColor(cr, kBody);
        barcode(cr, 48, 112, 42, 36);
        cairo_set_source_rgb(cr, 230 / 255.0, 60 / 255.0, 50 / 255.0);
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, 42, 60);
        cairo_line_to(cr, 118, 60);
        cairo_stroke(cr);
        setColor(cr, kAccent);
        const double w = textWidth(cr, "点击扫码", 17, true);
        text(cr, "点击扫码", c - w / 2, 102, 17, true);
    });

    // The magnifier of the code field (white).
    ok &= draw(dir, "icon_sousuo", 16, 16, [](cairo_t* cr) {
        setColor(cr, kWhite);
        cairo_set_line_width(cr, 1.6);
        cairo_arc(cr, 6.8, 6.8, 4.8, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, 10.4, 10.4);
        cairo_line_to(cr, 14, 14);
        cairo_stroke(cr);
    });

    // The clear button of the code field: a white disc with an accent cross.
    ok &= draw(dir, "icon_shanchu2", 16, 16, [](cairo_t* cr) {
        setColor(cr, kWhite, 0.9);
        cairo_arc(cr, 8, 8, 7.5, 0, 2 * M_PI);
        cairo_fill(cr);
        setColor(cr, kAccent);
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, 5.2, 5.2);
        cairo_line_to(cr, 10.8, 10.8);
        cairo_move_to(cr, 10.8, 5.2);
        cairo_line_to(cr, 5.2, 10.8);
        cairo_stroke(cr);
    });

    // The history link: a clock and "历史查询".
    ok &= draw(dir, "icon_lscx", 100, 20, [](cairo_t* cr) {
        setColor(cr, kAccent);
        cairo_set_line_width(cr, 1.5);
        cairo_arc(cr, 9, 10, 7, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, 9, 5.5);
        cairo_line_to(cr, 9, 10);
        cairo_line_to(cr, 12, 12);
        cairo_stroke(cr);
        setColor(cr, kBody);
        text(cr, "历史查询", 22, 10, 14, true);
    });

    // "更多" with an arrow, at the right end of the link row.
    ok &= draw(dir, "icon_more", 60, 20, [](cairo_t* cr) {
        setColor(cr, kGrey);
        const double w = textWidth(cr, "更多", 13);
        text(cr, "更多", 60 - 12 - w, 10, 13);
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, 52, 6);
        cairo_line_to(cr, 56, 10);
        cairo_line_to(cr, 52, 14);
        cairo_stroke(cr);
    });

    // The empty history: a grey clipboard with three lines.
    ok &= draw(dir, "nomessage", 30, 30, [](cairo_t* cr) {
        setColor(cr, kGrey);
        cairo_set_line_width(cr, 1.6);
        roundedRect(cr, 6, 4, 18, 23, 2.5);
        cairo_stroke(cr);
        roundedRect(cr, 11, 2, 8, 4, 1.2);
        cairo_fill(cr);
        for (double y : {12.0, 16.5, 21.0}) {
            cairo_move_to(cr, 10, y);
            cairo_line_to(cr, 20, y);
        }
        cairo_stroke(cr);
    });

    // The earlier scan screen's corner marks, 30 x 20 each: an accent "L" for each corner of
    // the scan band, "sm_1" top left, "sm_2" top right, "sm_3" bottom left, "sm_4" bottom right.
    const struct {
        const char* name;
        bool right, bottom;
    } corners[] = {
        {"sm_1", false, false}, {"sm_2", true, false}, {"sm_3", false, true}, {"sm_4", true, true}};
    for (const auto& c : corners) {
        ok &= draw(dir, c.name, 30, 20, [c](cairo_t* cr) {
            constexpr double kWidth = 3;
            const double x = c.right ? 30 - kWidth / 2 : kWidth / 2;
            const double y = c.bottom ? 20 - kWidth / 2 : kWidth / 2;
            setColor(cr, kAccent);
            cairo_set_line_width(cr, kWidth);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            cairo_move_to(cr, c.right ? 30 - 22 : 22, y);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x, c.bottom ? 20 - 14 : 14);
            cairo_stroke(cr);
        });
    }
    return ok;
}

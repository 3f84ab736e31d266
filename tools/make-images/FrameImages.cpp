// The frame's pictures: the tab icons in their normal (grey) and selected (accent) forms, the
// back arrow, the stretchable button backgrounds and the pharmacy map's pictures.
#include <cmath>
#include <string>

#include "Drawing.h"

using namespace drawing;

namespace {

constexpr RGB kTabNormal{95, 100, 110};

// A house: roof and walls with a door.
void house(cairo_t* cr, RGB c, bool filled) {
    setColor(cr, c);
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, 2.5, 12);
    cairo_line_to(cr, 12.5, 3);
    cairo_line_to(cr, 22.5, 12);
    cairo_stroke(cr);
    cairo_rectangle(cr, 5.5, 11, 14, 11);
    if (filled) {
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 10.5, 15, 4, 7);
        cairo_fill(cr);
    } else {
        cairo_stroke(cr);
        cairo_rectangle(cr, 10.5, 15, 4, 7);
        cairo_stroke(cr);
    }
}

// The butler service: a medicine case with a cross.
void service(cairo_t* cr, RGB c, bool filled) {
    setColor(cr, c);
    cairo_set_line_width(cr, 1.8);
    roundedRect(cr, 9, 3, 7, 4, 1);
    cairo_stroke(cr);
    roundedRect(cr, 3, 7, 19, 15, 2.5);
    if (filled) {
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
    } else {
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, 12.5, 10.5);
    cairo_line_to(cr, 12.5, 18.5);
    cairo_move_to(cr, 8.5, 14.5);
    cairo_line_to(cr, 16.5, 14.5);
    cairo_stroke(cr);
}

// A location pin.
void pin(cairo_t* cr, RGB c, bool filled) {
    setColor(cr, c);
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, 12.5, 23);
    cairo_curve_to(cr, 8, 17, 4.5, 13.5, 4.5, 9.5);
    cairo_arc(cr, 12.5, 9.5, 8, M_PI, 2 * M_PI);
    cairo_curve_to(cr, 20.5, 13.5, 17, 17, 12.5, 23);
    cairo_close_path(cr);
    if (filled) {
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_arc(cr, 12.5, 9.5, 3, 0, 2 * M_PI);
        cairo_fill(cr);
    } else {
        cairo_stroke(cr);
        cairo_arc(cr, 12.5, 9.5, 3, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
}

// More: three dots in a circle.
void more(cairo_t* cr, RGB c, bool filled) {
    setColor(cr, c);
    cairo_set_line_width(cr, 1.8);
    cairo_arc(cr, 12.5, 12.5, 10, 0, 2 * M_PI);
    if (filled) {
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
    } else {
        cairo_stroke(cr);
    }
    for (double x : {7.5, 12.5, 17.5}) {
        cairo_arc(cr, x, 12.5, 1.6, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// A flat button background: a rounded rectangle, stretched sideways (and, for the red and green
// ones, downwards) by the caps the alert gives it.
void buttonBackground(cairo_t* cr, RGB c, double height) {
    setColor(cr, c);
    roundedRect(cr, 0, 0, 25, height, 4);
    cairo_fill(cr);
}

RGB darker(RGB c) {
    return {c.r * 0.8, c.g * 0.8, c.b * 0.8};
}

}  // namespace

// A map pin: a round head over a point, as wide as the picture; the number sits in the head.
void mapPin(cairo_t* cr, RGB fill, double w, double h) {
    const double r = w / 2 - 1;
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, r + 1, r, M_PI * 0.8, M_PI * 2.2);
    cairo_line_to(cr, w / 2, h - 1);
    cairo_close_path(cr);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

bool drawFrameImages(const std::string& dir) {
    bool ok = true;
    struct Tab {
        const char* normal;
        const char* selected;
        void (*body)(cairo_t*, RGB, bool);
    };
    // The selected map icon is named without the "h" of the normal one; the tab bar asks for
    // exactly these names.
    const Tab tabs[] = {{"icon_home", "icon_home_active", house},
                        {"icon_service", "icon_service_active", service},
                        {"icon_weizhi", "icon_weizi_active", pin},
                        {"icon_more_tab", "icon_more_active_tab", more}};
    for (const auto& t : tabs) {
        ok &= draw(dir, t.normal, 25, 25, [&](cairo_t* cr) { t.body(cr, kTabNormal, false); });
        ok &= draw(dir, t.selected, 25, 25, [&](cairo_t* cr) { t.body(cr, kAccent, true); });
    }
    ok &= draw(dir, "icon_back", 12, 20, [](cairo_t* cr) {
        setColor(cr, kAccent);
        cairo_set_line_width(cr, 2.2);
        cairo_move_to(cr, 9.5, 2.5);
        cairo_line_to(cr, 2.5, 10);
        cairo_line_to(cr, 9.5, 17.5);
        cairo_stroke(cr);
    });
    // The grey (cancel) button is stretched only sideways: its top cap is its whole height, so
    // it is drawn as tall as the alert's 40-point buttons.
    const struct {
        const char* name;
        RGB color;
        double height;
    } buttons[] = {{"btn_red", {227, 68, 40}, 35},
                   {"btn_green", {46, 184, 92}, 35},
                   {"btn_gray", {170, 170, 170}, 40}};
    for (const auto& b : buttons) {
        ok &= draw(dir, std::string(b.name) + "_n", 25, b.height,
                   [&](cairo_t* cr) { buttonBackground(cr, b.color, b.height); });
        ok &= draw(dir, std::string(b.name) + "_p", 25, b.height,
                   [&](cairo_t* cr) { buttonBackground(cr, darker(b.color), b.height); });
    }
    // The pharmacy map: the pin (normal and selected), the mark under a selected pin, the strip
    // card (stretchable: left cap 30, top cap 20) and the phone.
    ok &= draw(dir, "ico_map_2", 30, 38, [](cairo_t* cr) { mapPin(cr, {227, 68, 40}, 30, 38); });
    ok &= draw(dir, "ico_map_1", 30, 38, [](cairo_t* cr) { mapPin(cr, kAccent, 30, 38); });
    ok &= draw(dir, "dw_dxf", 16, 8, [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 8, 4);
        cairo_scale(cr, 7.5, 3.5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, kAccent, 0.45);
        cairo_fill(cr);
    });
    ok &= draw(dir, "icon_fjyd_bg", 61, 41, [](cairo_t* cr) {
        roundedRect(cr, 0.5, 0.5, 60, 40, 6);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.96);
        cairo_fill_preserve(cr);
        setColor(cr, {220, 220, 220});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    ok &= draw(dir, "icon_phone", 20, 20, [](cairo_t* cr) {
        // A handset: two round ends joined by a curved grip.
        setColor(cr, kAccent);
        cairo_set_line_width(cr, 3.2);
        cairo_arc_negative(cr, 10, 10, 6.5, M_PI * 1.25, M_PI * 0.25);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, 4.5, 5.5);
        cairo_rotate(cr, M_PI / 4);
        roundedRect(cr, -2.5, -2, 5, 4, 1.5);
        cairo_restore(cr);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, 15.5, 14.5);
        cairo_rotate(cr, M_PI / 4);
        roundedRect(cr, -2.5, -2, 5, 4, 1.5);
        cairo_restore(cr);
        cairo_fill(cr);
    });
    return ok;
}

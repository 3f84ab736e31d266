#include "Drawing.h"

#include <cstdio>

namespace drawing {

void setColor(cairo_t* cr, RGB c, double a) {
    // Channels are doubles, so 57/255 gives about 0.224 rather than an integer 0.
    cairo_set_source_rgba(cr, c.r / 255, c.g / 255, c.b / 255, a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Starts a new sub-path so the first arc is not joined by a line to the current point; the
    // arcs run clockwise from the top right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void text(cairo_t* cr, const char* s, double x, double cy, double size, bool bold) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    // Offsetting by the bearings puts the ink's left edge at x and its middle at cy; e.g. height
    // 12 and y_bearing -10 at cy 10 gives baseline 14, so the ink spans 4 to 16.
    cairo_move_to(cr, x - e.x_bearing, cy - e.y_bearing - e.height / 2);
    cairo_show_text(cr, s);
}

double textWidth(cairo_t* cr, const char* s, double size, bool bold) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    // The advance, not the ink width, so centring and right-aligning match how text() moves the
    // pen with the same font settings.
    return e.x_advance;
}

void tile(cairo_t* cr, RGB c, double size, const std::function<void(cairo_t*)>& sign) {
    setColor(cr, c);
    // The half-point inset and size-1 keep the fill inside the picture's edge; the sign is then
    // drawn with a white source at width 1.6.
    roundedRect(cr, 0.5, 0.5, size - 1, size - 1, 5);
    cairo_fill(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 1.6);
    sign(cr);
}

bool draw(const std::string& dir, const std::string& name, double w, double h,
          const std::function<void(cairo_t*)>& body) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w * kScale), int(h * kScale));
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, kScale, kScale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    body(cr);
    cairo_destroy(cr);
    const std::string path = dir + "/" + name + "@2x.png";
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    // A failed write is reported but not fatal; callers combine the results with &=.
    if (!ok) std::fprintf(stderr, "make-images: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace drawing

// Draws the records screens' bundle images as simple vector pictures at scale 2
// ("name@2x.png"). Usage: make-records-images OUTPUT_DIR
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Pixels per point. Drawings use point coordinates, so a 25-point icon becomes a 50-pixel image.
constexpr double kScale = 2;

// Components run from 0 to 255; setColor divides them down to cairo's 0 to 1 range.
struct RGB {
    double r, g, b;
};
constexpr RGB kAccent{57, 186, 191};
constexpr RGB kRed{233, 80, 63};
constexpr RGB kOrange{255, 160, 60};
constexpr RGB kGrey{170, 170, 170};
constexpr RGB kWhite{255, 255, 255};

void setColor(cairo_t* cr, RGB c, double a = 1) {
    cairo_set_source_rgba(cr, c.r / 255, c.g / 255, c.b / 255, a);
}

// Traces four quarter arcs clockwise from the top-right corner. The new sub-path keeps the shape
// from being joined to an earlier current point, so several rectangles can share one stroke.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws with the context in points; writes dir/name@2x.png.
bool draw(const std::string& dir, const std::string& name, double w, double h,
          const std::function<void(cairo_t*)>& body) {
    // The pixel size is truncated by int(), so fractional point sizes lose their last partial
    // pixel.
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w * kScale), int(h * kScale));
    cairo_t* cr = cairo_create(s);
    // The scale must be set before body runs so that every drawing call works in points.
    cairo_scale(cr, kScale, kScale);
    // Round joins and caps apply to every stroke drawn by body.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    body(cr);
    // Only the context is released here. The surface s still holds the pixels until it is written.
    cairo_destroy(cr);
    const std::string path = dir + "/" + name + "@2x.png";
    // A failed write is reported and returns false, but main keeps drawing the remaining images.
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) std::fprintf(stderr, "make-records-images: cannot write %s\n", path.c_str());
    return ok;
}

// A coloured rounded tile with a white sign drawn by the body: the service rows' icons.
void tile(cairo_t* cr, RGB c, const std::function<void(cairo_t*)>& sign) {
    setColor(cr, c);
    // A 24-point tile at 0.5 on a 25-point canvas leaves a half-point margin on every side.
    roundedRect(cr, 0.5, 0.5, 24, 24, 5);
    cairo_fill(cr);
    // The colour switches to white after the fill, so every stroke and fill the sign makes comes
    // out white.
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 1.6);
    sign(cr);
}

// A disc with a plus (add) or a minus (remove) in white.
void signDisc(cairo_t* cr, double size, RGB c, bool plus) {
    // m is the centre. The disc radius of m - 1 leaves a one-point margin; for size 20 the bars
    // run from 5 to 15.
    const double m = size / 2;
    setColor(cr, c);
    cairo_arc(cr, m, m, m - 1, 0, 2 * M_PI);
    cairo_fill(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 1.8);
    cairo_move_to(cr, m - size * 0.25, m);
    cairo_line_to(cr, m + size * 0.25, m);
    // The vertical bar is added to the same path, so one stroke draws both bars.
    if (plus) {
        cairo_move_to(cr, m, m - size * 0.25);
        cairo_line_to(cr, m, m + size * 0.25);
    }
    cairo_stroke(cr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-records-images OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Using &= does not short-circuit, so every image is still drawn after a failure. The exit
    // code is 1 if any write failed.
    bool ok = true;

    // The medicine box: a case with a handle and a cross.
    ok &= draw(dir, "icon_wdyx", 25, 25, [](cairo_t* cr) {
        tile(cr, kAccent, [](cairo_t* cr) {
            // The handle's bottom edge at y = 8 meets the case's top edge.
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
        tile(cr, kOrange, [](cairo_t* cr) {
            // The clock face, its two hands from the centre, and then two short bells at the top
            // corners.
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
        tile(cr, kRed, [](cairo_t* cr) {
            // Ten vertices alternating between an outer radius of 7.5 and an inner radius of 3.2,
            // 36 degrees apart, starting straight up.
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 == 0 ? 7.5 : 3.2;
                const double a = -M_PI / 2 + i * M_PI / 5;
                const double x = 12.5 + r * std::cos(a), y = 13 + r * std::sin(a);
                // The first vertex starts the path; the rest extend it.
                i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
            cairo_fill(cr);
        });
    });
    // The query history: a list with a magnifier.
    ok &= draw(dir, "icon_lsjl", 25, 25, [](cairo_t* cr) {
        // The tile colour is given inline rather than from a named constant.
        tile(cr, RGB{95, 140, 210}, [](cairo_t* cr) {
            // Three list lines are collected into one path and stroked together.
            for (double y : {7.0, 11.0, 15.0}) {
                cairo_move_to(cr, 6, y);
                cairo_line_to(cr, 13, y);
            }
            cairo_stroke(cr);
            // The lens, and then the handle going down-right from its rim.
            cairo_arc(cr, 16, 15, 3.2, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_move_to(cr, 18.4, 17.4);
            cairo_line_to(cr, 20, 19);
            cairo_stroke(cr);
        });
    });
    // The add rows' sign, and the reminder editor's add and remove signs.
    ok &= draw(dir, "icon_tianjia1", 20, 20, [](cairo_t* cr) { signDisc(cr, 20, kAccent, true); });
    // The canvas size passed to draw and to signDisc must match so that the disc stays centred.
    ok &= draw(dir, "icon_tianjia2", 22, 22, [](cairo_t* cr) { signDisc(cr, 22, kAccent, true); });
    ok &= draw(dir, "icon_shanchu", 22, 22, [](cairo_t* cr) { signDisc(cr, 22, kRed, false); });
    // Selection marks: an accent disc with a tick, an empty grey ring.
    ok &= draw(dir, "tl_contact_selected", 22, 22, [](cairo_t* cr) {
        // A filled accent disc of radius 10 inside the 22-point canvas, with a white tick on top.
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
        // A ring of radius 9.8 with a 1.2-point line reaches out to 10.4, inside the canvas's
        // half-width of 11.
        cairo_arc(cr, 11, 11, 9.8, 0, 2 * M_PI);
        cairo_stroke(cr);
    });
    // The process returns 0 only if every image was written.
    return ok ? 0 : 1;
}

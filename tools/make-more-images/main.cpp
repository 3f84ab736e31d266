// Draws the more tab's and the tip page's bundle images as simple vector pictures at scale 2
// ("name@2x.png"). Usage: make-more-images OUTPUT_DIR
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kScale = 2;

struct RGB {
    double r, g, b;
};
constexpr RGB kAccent{57, 186, 191};
constexpr RGB kOrange{255, 160, 60};
constexpr RGB kBlue{80, 150, 230};
constexpr RGB kGreen{110, 190, 90};
constexpr RGB kGrey{170, 170, 170};
constexpr RGB kWhite{255, 255, 255};

void setColor(cairo_t* cr, RGB c, double a = 1) {
    cairo_set_source_rgba(cr, c.r / 255, c.g / 255, c.b / 255, a);
}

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
    if (!ok) std::fprintf(stderr, "make-more-images: cannot write %s\n", path.c_str());
    return ok;
}

// A coloured rounded 24-point tile with a white sign drawn by the body: the more tab's icons.
void tile(cairo_t* cr, RGB c, const std::function<void(cairo_t*)>& sign) {
    setColor(cr, c);
    roundedRect(cr, 0.5, 0.5, 23, 23, 5);
    cairo_fill(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 1.6);
    sign(cr);
}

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

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-more-images OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;

    // Feedback: a speech bubble with three dots.
    ok &= draw(dir, "icon_yjfk", 24, 24, [](cairo_t* cr) {
        tile(cr, kAccent, [](cairo_t* cr) {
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
        tile(cr, kOrange, [](cairo_t* cr) {
            starPath(cr, 12, 12.6, 7.5, 3.2);
            cairo_fill(cr);
        });
    });
    // About: an "i" in a circle.
    ok &= draw(dir, "icon_gy", 24, 24, [](cairo_t* cr) {
        tile(cr, kBlue, [](cairo_t* cr) {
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
        tile(cr, kGreen, [](cairo_t* cr) {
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
    return ok ? 0 : 1;
}

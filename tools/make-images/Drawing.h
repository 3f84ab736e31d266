#pragma once
// What the picture programs share: points at scale 2, colours, rounded rectangles, texts in the
// app's pinned font, and writing one picture as dir/name@2x.png.
#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>

namespace drawing {

constexpr double kScale = 2;
// The pinned font of the app's text measurer, so the texts in the pictures match the screens.
constexpr const char* kFont = "WenQuanYi Micro Hei";

struct RGB {
    double r, g, b;
};
constexpr RGB kAccent{57, 186, 191};
constexpr RGB kWhite{255, 255, 255};
constexpr RGB kGrey{170, 170, 170};  // secondary marks and texts
constexpr RGB kOrange{255, 160, 60};

void setColor(cairo_t* cr, RGB c, double a = 1);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Text with its left end at x, vertically centred on cy.
void text(cairo_t* cr, const char* s, double x, double cy, double size, bool bold = false);
double textWidth(cairo_t* cr, const char* s, double size, bool bold = false);
// A coloured rounded tile of size x size points (inset half a point) with a white sign drawn by
// the body: the rows' icons of the more and service tabs.
void tile(cairo_t* cr, RGB c, double size, const std::function<void(cairo_t*)>& sign);

// Draws with the context in points; writes dir/name@2x.png.
bool draw(const std::string& dir, const std::string& name, double w, double h,
          const std::function<void(cairo_t*)>& body);

}  // namespace drawing

// The sets of pictures; each returns false when a file could not be written.
bool drawFrameImages(const std::string& dir);    // tab icons, back arrow, buttons, map
bool drawHomeImages(const std::string& dir);     // the home tab
bool drawMoreImages(const std::string& dir);     // the more tab and the tip page
bool drawRecordsImages(const std::string& dir);  // the service tab, medicine box, reminders

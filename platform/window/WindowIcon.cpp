/*
 * Renders the app's SVG icon as a square of unpremultiplied ARGB pixels. The file is read whole,
 * and the <svg> element's viewBox (or width and height) sets the drawing box; a box that is not
 * square is stretched to fill the square. Each <rect> with a hex fill is filled, its corners
 * rounded when given, onto a Cairo ARGB32 surface, which is then copied out row by row. An
 * unreadable file, a pixel count of zero or below, a missing <svg>, a box with no size, or no
 * drawable rectangle gives an empty vector and, when asked for, the reason.
 */
#include "platform/window/WindowIcon.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace plat {
namespace {

using Attributes = std::map<std::string, std::string>;

// The attributes of the element whose name starts at text[at] (just after "<name").
Attributes attributesAt(const std::string& text, std::size_t at) {
    Attributes attributes;
    // When there is no '>', end is npos and the scan runs to the end of the text.
    const std::size_t end = text.find('>', at);
    std::size_t i = at;
    while (i < end) {
        const std::size_t eq = text.find('=', i);
        if (eq == std::string::npos || eq >= end) break;
        // The name starts after the last whitespace before '=', but never before i. For ` x="1"
        // rx='2'>` this gives x→1 and rx→2.
        std::size_t nameStart = text.find_last_of(" \t\r\n", eq);
        if (nameStart == std::string::npos || nameStart < i) nameStart = i;
        std::string name = text.substr(nameStart, eq - nameStart);
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char c) { return std::isspace((unsigned char)c) != 0; }),
                   name.end());
        const char quote = eq + 1 < end ? text[eq + 1] : '\0';
        // Parsing stops at the first value that is not in quotes, so attributes after it are not
        // read.
        if (quote != '"' && quote != '\'') break;
        const std::size_t close = text.find(quote, eq + 2);
        if (close == std::string::npos || close > end) break;
        attributes[name] = text.substr(eq + 2, close - eq - 2);
        i = close + 1;
    }
    return attributes;
}

// strtod reads the leading number, so "12.5px" gives 12.5. Text with no number, infinity or NaN
// gives the fallback.
double number(const Attributes& a, const char* name, double fallback = 0) {
    auto it = a.find(name);
    if (it == a.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    return end == it->second.c_str() || !std::isfinite(v) ? fallback : v;
}

// "#rrggbb" or "#rgb" as 0..1 components; false for anything else ("none" included).
bool colour(const std::string& text, double rgb[3]) {
    if (text.empty() || text[0] != '#') return false;
    const std::string hex = text.substr(1);
    if (hex.size() != 3 && hex.size() != 6) return false;
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    for (int c = 0; c < 3; ++c) {
        // A three-digit colour doubles each digit: "#abc" turns 'a' into "aa", which is 170, or
        // 170/255 ≈ 0.667.
        const std::string part = hex.size() == 3 ? std::string(2, hex[c]) : hex.substr(c * 2, 2);
        rgb[c] = std::strtol(part.c_str(), nullptr, 16) / 255.0;
    }
    return true;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
    // Radii are limited to half of each side. If either radius ends up at zero, a plain rectangle
    // is drawn instead.
    rx = std::clamp(rx, 0.0, w / 2);
    ry = std::clamp(ry, 0.0, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Scaling by the radii turns each corner into a unit circle, so cairo_arc draws elliptical
    // corners. For example, w=20 and rx=5 give W=4, so the right arcs are centred at 3, which is
    // 15 in user units. The path keeps its device coordinates after cairo_restore.
    cairo_scale(cr, rx, ry);
    const double W = w / rx, H = h / ry;
    // A new sub-path keeps the first arc from being joined by a line to the previous rectangle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, W - 1, 1, 1, -M_PI / 2, 0);
    cairo_arc(cr, W - 1, H - 1, 1, 0, M_PI / 2);
    cairo_arc(cr, 1, H - 1, 1, M_PI / 2, M_PI);
    cairo_arc(cr, 1, 1, 1, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_restore(cr);
}

}  // namespace

std::vector<std::uint32_t> renderIcon(const std::string& svgPath, int pixels, std::string* why) {
    std::ifstream in(svgPath, std::ios::binary);
    // A non-positive pixel count is also reported as "cannot read".
    if (!in || pixels <= 0) {
        if (why) *why = "cannot read " + svgPath;
        return {};
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const std::size_t svgAt = text.find("<svg");
    if (svgAt == std::string::npos) {
        if (why) *why = svgPath + " is not an SVG picture";
        return {};
    }
    const Attributes svg = attributesAt(text, svgAt + 4);
    double vx = 0, vy = 0, vw = number(svg, "width"), vh = number(svg, "height");
    // A viewBox overrides width and height.
    if (auto it = svg.find("viewBox"); it != svg.end()) {
        std::istringstream box(it->second);
        box >> vx >> vy >> vw >> vh;
    }
    if (!(vw > 0 && vh > 0)) {
        if (why) *why = svgPath + " has no size";
        return {};
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* cr = cairo_create(surface);
    // The box's corner (vx, vy) maps to pixel (0, 0), and the box's far edges map to pixels on
    // each axis.
    cairo_scale(cr, pixels / vw, pixels / vh);
    cairo_translate(cr, -vx, -vy);
    int drawn = 0;
    for (std::size_t at = text.find("<rect"); at != std::string::npos;
         at = text.find("<rect", at + 5)) {
        const Attributes r = attributesAt(text, at + 5);
        double rgb[3];
        auto fill = r.find("fill");
        // A fill that is not hex, such as "none" or "red", skips the rectangle.
        if (fill == r.end() || !colour(fill->second, rgb)) continue;
        const double w = number(r, "width"), h = number(r, "height");
        if (!(w > 0 && h > 0)) continue;
        double rx = number(r, "rx", -1), ry = number(r, "ry", -1);
        // As in SVG, a missing radius copies the other one: rx="4" alone gives ry=4. When both are
        // missing, both become 0.
        if (rx < 0) rx = std::max(ry, 0.0);
        if (ry < 0) ry = rx;
        roundedRect(cr, number(r, "x"), number(r, "y"), w, h, rx, ry);
        cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2],
                              std::clamp(number(r, "fill-opacity", 1), 0.0, 1.0));
        cairo_fill(cr);
        ++drawn;
    }
    cairo_destroy(cr);
    // The surface must be flushed before its data is read directly.
    cairo_surface_flush(surface);

    std::vector<std::uint32_t> out;
    if (drawn > 0) {
        out.reserve(std::size_t(pixels) * pixels);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < pixels; ++y) {
            // Rows are stride bytes apart, which may be more than pixels×4. ARGB32 pixels are
            // native 32-bit values, so each reads as 0xAARRGGBB.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < pixels; ++x) {
                // Cairo keeps colours premultiplied by their alpha; an icon is not.
                const std::uint32_t p = row[x];
                const std::uint32_t a = p >> 24;
                if (a == 0 || a == 255) {
                    out.push_back(a == 0 ? 0 : p);
                    continue;
                }
                auto un = [a](std::uint32_t c) {
                    // This divides with rounding and caps at 255. For example, a=128 and c=64 give
                    // (16320+64)/128 = 128.
                    return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
                };
                out.push_back(a << 24 | un((p >> 16) & 0xff) << 16 | un((p >> 8) & 0xff) << 8 |
                              un(p & 0xff));
            }
        }
    } else if (why) {
        *why = svgPath + " draws nothing this reader knows (rectangles)";
    }
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace plat

// Text laid out and drawn once ahead of need, so that the first screen to show a font pays
// nothing for loading it.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <mutex>

#include "platform/graphics/TextEngine.h"
#include "platform/graphics/TextMeasurer.h"

namespace plat {

void TextMeasurer::warmUp(const std::string& text, const Font& font, double scale) {
    if (text.empty()) return;
    // The measurement a label asks for when it sizes itself to its text, kept in the cache.
    (void)singleLineSize(text, font);

    TextLayoutOptions options;
    options.font = font;
    options.numberOfLines = 0;
    options.lineBreak = LineBreakMode::Clip;
    std::lock_guard lock(text_engine::mutex());
    PangoLayout* layout = text_engine::makeLayout(text, options, -1);
    // Drawn as the window draws (same options, same scale) so cairo rasterizes and keeps the
    // same glyphs; the image is thrown away, only the glyph cache matters, but
    // glyphs outside the image would be skipped, so it takes the whole line (bounded).
    const double s = std::clamp(scale, 1.0, 4.0);
    const Size size = text_engine::layoutSize(layout, 0);
    const int width = std::clamp(int(size.width * s) + 2, 1, 4096);
    const int height = std::clamp(int(size.height * s) + 2, 1, 512);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, s, s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(layout);
}

}  // namespace plat

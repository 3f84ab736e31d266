#pragma once
// Internal to platform/graphics: the Pango context with the pinned fonts, shared by the text
// measurer and GraphicsContext::drawText so both lay text out identically.
#include <pango/pango.h>

#include <mutex>
#include <string>

#include "platform/graphics/TextMeasurer.h"

namespace plat::text_engine {

// Held around every use of the engine (Pango objects are not thread-safe).
std::mutex& mutex();

// The shared context; never null.
PangoContext* context();
// The family the pinned font loaded as; empty when loading failed.
const std::string& family();

// A layout of text under the options, wrapped at width (< 0: unlimited). Caller unrefs.
PangoLayout* makeLayout(const std::string& text, const TextLayoutOptions& options, double width);

// The size (points, not rounded) of the first maxLines lines of the layout (0 = all) with the
// layout's spacing between them; lineCount receives the number of lines counted.
Size layoutSize(PangoLayout* layout, int maxLines, int* lineCount = nullptr);

}  // namespace plat::text_engine

#pragma once
// Draws view trees with Cairo: backgrounds, shadows, the views' own content (labels, images,
// custom drawing), subviews, sublayers, borders, rounded corners and clipping, alpha.
#include <memory>
#include <string>

#include "platform/core/Geometry.h"

namespace plat {

class GraphicsContext;
class Image;
class Layer;
class View;
class Window;

namespace view_renderer {

// Draws view (and everything below it) with its frame placed in the context's current
// coordinates: the context stands in the superview's bounds coordinates.
void drawView(GraphicsContext& gc, View& view);
// Draws a free-standing layer and its sublayers the same way.
void drawLayer(GraphicsContext& gc, const Layer& layer);

// Lays out the window (layoutIfNeeded) and draws it whole: the root tree (the overlay is its
// front-most subview), then the status bar. The context stands in window points. With animating,
// running animations are drawn at their in-between values (a live window); otherwise views show
// their final values (screenshots).
void drawWindow(GraphicsContext& gc, Window& window, bool animating = false);

// The window drawn at scale (pixels per point), as an image of window size * scale pixels.
std::shared_ptr<const Image> renderWindow(Window& window, double scale = 2);
// The same, written to a PNG file; false when the file cannot be written.
bool writeWindowPNG(Window& window, const std::string& path, double scale = 2);

}  // namespace view_renderer
}  // namespace plat

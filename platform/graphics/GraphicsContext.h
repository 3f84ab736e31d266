#pragma once
// Drawing into a Cairo context, in points (the owner of the cairo_t sets the scale).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"

namespace plat {

class GraphicsContext {
  public:
    // Wraps an existing cairo_t (not owned).
    explicit GraphicsContext(void* cairoContext);

    void save();
    void restore();
    void translate(double dx, double dy);
    // Moves the origin to the nearest whole device pixel. Drawing at a fractional pixel (a scroll
    // view resting at offset 0.3) smears every edge over two pixels and lets what lies beneath
    // show through where two shapes meet; views are drawn from snapped origins.
    void snapToPixels();
    // Where nested boxes stand on the device's pixels while they are drawn (snapToPixels below).
    struct PixelPlacement {
        Point drift;     // how far (device pixels) the origin drawn from lies from its true place
        Rect enclosing;  // the enclosing box's pixels in device coordinates (empty: none)
    };
    // The same for a box of `size` at the origin, measured from where it truly lies (the
    // placement's drift, which becomes the new origin's). Answers the size reaching from the new
    // origin to the whole device pixels nearest the box's true far edges, so boxes that touch in
    // points touch on one pixel edge at any scale (rows of a table 113.75 pixels apart at 1.75
    // stay whole, neither overlapping nor leaving a gap). A side above zero that would round to
    // nothing keeps the one pixel holding its middle, inside the enclosing box: a hairline at a
    // row's foot is that row's last pixel row. The box becomes the enclosing one; a zero size
    // places only the origin.
    Size snapToPixels(Size size, PixelPlacement& placement);
    void clipRect(const Rect& r);
    void clipRoundedRect(const Rect& r, double radius);
    // Everything drawn between begin and end is composited at once with the given alpha.
    void beginTransparencyGroup();
    void endTransparencyGroup(double alpha);

    void fillRect(const Rect& r, const Color& c);
    void fillRoundedRect(const Rect& r, double radius, const Color& c);
    void strokeRect(const Rect& r, double lineWidth, const Color& c);  // stroke inside r
    void strokeRoundedRect(const Rect& r, double radius, double lineWidth, const Color& c);
    void fillEllipse(const Rect& r, const Color& c);
    void drawLine(Point a, Point b, double lineWidth, const Color& c);
    // A soft shadow of the (rounded) rectangle r, moved by offset, blurred by blurRadius points.
    void drawShadow(const Rect& r, double radius, const Color& c, Size offset, double blurRadius);
    // A soft shadow shaped like whatever drawShape draws (its coverage, colours ignored) inside
    // shapeArea: for content that is not a plain rectangle (a border, text, a see-through view).
    void drawShadowOfShape(const Rect& shapeArea, const Color& c, Size offset, double blurRadius,
                           const std::function<void(GraphicsContext&)>& drawShape);
    // Text laid out exactly as TextMeasurer::sizeOf measures it, placed in r: horizontally by
    // options.alignment, vertically centred when r is taller than the text (as a label does).
    void drawText(const std::string& text, const Rect& r, const TextLayoutOptions& options,
                  const Color& c);
    // Draws the image scaled into dest; nine-slice when the image is resizable, with the slices
    // meeting on whole device pixels so no seam shows between them.
    void drawImage(const Image& img, const Rect& dest, double alpha = 1);

    void* native() const { return cr_; }  // cairo_t*

  private:
    void* cr_;
};

// An offscreen ARGB32 canvas of size (points) * scale pixels, cleared to transparent, whose
// context draws in points.
class Canvas {
  public:
    Canvas(Size pointSize, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    GraphicsContext& context() { return *context_; }
    Size pointSize() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    void clear(const Color& c = Color::clear());
    // A snapshot of the pixels so far.
    std::shared_ptr<const Image> makeImage() const;
    // The pixels as an image without copying them, for a canvas whose drawing is done: the image
    // shares them, so nothing may be drawn on the canvas afterwards.
    std::shared_ptr<const Image> finishedImage();
    bool writePNG(const std::string& path);
    void* nativeSurface() const { return surface_; }  // cairo_surface_t*

  private:
    Size size_;
    double scale_;
    void* surface_;  // cairo_surface_t*
    void* cr_;       // cairo_t*
    std::unique_ptr<GraphicsContext> context_;
};

}  // namespace plat

#pragma once
// Images: immutable, shared as std::shared_ptr<const Image>. Pixels live in a Cairo image surface
// (ARGB32, premultiplied); sizes in points are pixels divided by the scale.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

namespace plat {

class Image : public std::enable_shared_from_this<Image> {
  public:
    // Bundle image by name (with or without ".png"): "name@2x.png" (scale 2) preferred, then
    // "name.png" (scale 1). Cached by name; null when missing or unreadable.
    static std::shared_ptr<const Image> named(const std::string& name);
    static std::shared_ptr<const Image> fromFile(const std::string& path, double scale = 1);
    // Null on bad data.
    static std::shared_ptr<const Image> fromPNGData(const std::string& bytes, double scale = 1);
    // Unpremultiplied ARGB pixels, row by row; null when the vector has the wrong size.
    static std::shared_ptr<const Image> fromPixels(int pixelWidth, int pixelHeight,
                                                   std::vector<uint32_t> argb, double scale = 1);
    // Takes ownership of a cairo_surface_t* (image surface, ARGB32); null when it is not usable.
    static std::shared_ptr<const Image> fromNativeSurface(void* cairoSurface, double scale = 1);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Size size() const;  // points = pixels / scale
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Stretchable images: caps in points; the middle stretches (nine-slice when drawn).
    EdgeInsets capInsets() const { return capInsets_; }
    bool isResizable() const { return resizable_; }
    // The platform's old form: right cap = width - left - 1, bottom cap = height - top - 1, so
    // the middle is one point; a zero cap scales the whole image in that direction.
    std::shared_ptr<const Image> stretchableImage(int leftCapWidth, int topCapHeight) const;
    std::shared_ptr<const Image> resizableImage(EdgeInsets capInsets) const;
    int leftCapWidth() const { return static_cast<int>(capInsets_.left); }
    int topCapHeight() const { return static_cast<int>(capInsets_.top); }

    // Unpremultiplied ARGB of the pixel at (x, y) in pixels; nothing out of bounds.
    std::optional<uint32_t> pixelAt(int x, int y) const;
    // The part of the image inside pixelRect (clipped to the image); null when empty.
    std::shared_ptr<const Image> cropped(Rect pixelRect) const;
    bool writePNG(const std::string& path) const;
    std::string pngData() const;

    // The cairo_surface_t* for drawing (owned by the image).
    void* nativeSurface() const { return surface_; }

  private:
    Image(void* surface, double scale);
    void* surface_ = nullptr;  // cairo_surface_t*
    double scale_ = 1;
    EdgeInsets capInsets_;
    bool resizable_ = false;
};

}  // namespace plat

/*
 * Wraps a Cairo image surface together with a scale from pixels to points and optional nine-slice
 * caps. Each Image holds one surface reference and destroys it; fromNativeSurface takes over the
 * surface it is given, rejects unusable ones and converts the rest to ARGB32, and the file,
 * PNG-data and crop paths all go through it. fromPixels premultiplies straight ARGB into Cairo's
 * storage, and pixelAt reverses that. resizableImage shares the pixels by taking a further
 * reference. named looks up bundle resources, preferring @2x files, and caches hits under a mutex.
 */
#include "platform/graphics/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/foundation/Bundle.h"

namespace plat {
namespace {

cairo_surface_t* S(void* p) {
    return static_cast<cairo_surface_t*>(p);
}

// Null, an error surface, a non-image surface or a zero-size one is unusable.
bool usable(cairo_surface_t* s) {
    return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_image_surface_get_width(s) > 0 && cairo_image_surface_get_height(s) > 0;
}

// Any image format (RGB24, A8...) becomes ARGB32 so pixel reading and drawing have one path.
cairo_surface_t* toARGB32(cairo_surface_t* s) {
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) return s;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    // Painting onto an ARGB32 surface converts the format; an RGB24 source becomes opaque.
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The input's reference is consumed, so callers keep only the returned surface.
    cairo_surface_destroy(s);
    return out;
}

struct PngReader {
    const std::string* bytes;
    size_t pos = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // Asking for more bytes than remain fails the read, so a truncated PNG gives an error surface,
    // which fromNativeSurface turns into null.
    if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writePngChunk(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// A scale of zero or less is taken as 1.
Image::Image(void* surface, double scale) : surface_(surface), scale_(scale > 0 ? scale : 1) {}

Image::~Image() {
    if (surface_) cairo_surface_destroy(S(surface_));
}

std::shared_ptr<const Image> Image::fromNativeSurface(void* cairoSurface, double scale) {
    cairo_surface_t* s = S(cairoSurface);
    // The surface is taken over in every case: an unusable one is destroyed here and null is
    // returned.
    if (!usable(s)) {
        if (s) cairo_surface_destroy(s);
        return nullptr;
    }
    s = toARGB32(s);
    return std::shared_ptr<const Image>(new Image(s, scale));
}

std::shared_ptr<const Image> Image::fromFile(const std::string& path, double scale) {
    return fromNativeSurface(cairo_image_surface_create_from_png(path.c_str()), scale);
}

std::shared_ptr<const Image> Image::fromPNGData(const std::string& bytes, double scale) {
    PngReader reader{&bytes};
    return fromNativeSurface(cairo_image_surface_create_from_png_stream(readPng, &reader), scale);
}

std::shared_ptr<const Image> Image::fromPixels(int w, int h, std::vector<uint32_t> argb,
                                               double scale) {
    // A buffer not exactly w*h pixels is refused.
    if (w <= 0 || h <= 0 || argb.size() != size_t(w) * size_t(h)) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Flushed before the pixel data is written directly; mark_dirty below reports the change back.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = argb[size_t(y) * w + x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Cairo stores premultiplied colour, so each channel is scaled by alpha with rounding:
            // red 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    return std::shared_ptr<const Image>(new Image(s, scale));
}

std::shared_ptr<const Image> Image::named(const std::string& rawName) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Image>> cache;
    // A trailing .png is dropped, so "icon" and "icon.png" share one cache entry.
    std::string name = endsWith(rawName, ".png") ? rawName.substr(0, rawName.size() - 4) : rawName;
    // An empty name finds nothing.
    if (name.empty()) return nullptr;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<const Image> image;
    auto& bundle = Bundle::main();
    // The @2x file is tried first at scale 2; a name already ending in @2x skips this step.
    if (!endsWith(name, "@2x")) {
        if (auto path = bundle.pathForResource(name + "@2x", "png")) image = fromFile(*path, 2);
    }
    if (!image) {
        if (auto path = bundle.pathForResource(name, "png")) {
            // The plain file gets scale 1 unless its name itself ends in @2x.
            image = fromFile(*path, endsWith(name, "@2x") ? 2 : 1);
        }
    }
    if (image) cache[name] = image;  // misses are not cached: a later bundle may have it
    return image;
}

Size Image::size() const {
    // Points are pixels divided by the scale: 64 pixels at scale 2 are 32 points.
    return {pixelWidth() / scale_, pixelHeight() / scale_};
}
int Image::pixelWidth() const {
    return cairo_image_surface_get_width(S(surface_));
}
int Image::pixelHeight() const {
    return cairo_image_surface_get_height(S(surface_));
}

std::shared_ptr<const Image> Image::resizableImage(EdgeInsets caps) const {
    // The extra reference is owned by the copy, so both images share the pixels and each destroys
    // its own reference.
    cairo_surface_reference(S(surface_));
    auto* copy = new Image(surface_, scale_);
    Size sz = size();
    // Caps larger than the image make no sense; keep them inside it.
    caps.left = std::clamp(caps.left, 0.0, sz.width);
    // The right cap gets only what the left leaves: a 20-point image with left 15 and right 10
    // keeps right 5.
    caps.right = std::clamp(caps.right, 0.0, sz.width - caps.left);
    caps.top = std::clamp(caps.top, 0.0, sz.height);
    caps.bottom = std::clamp(caps.bottom, 0.0, sz.height - caps.top);
    copy->capInsets_ = caps;
    copy->resizable_ = true;
    return std::shared_ptr<const Image>(copy);
}

std::shared_ptr<const Image> Image::stretchableImage(int leftCapWidth, int topCapHeight) const {
    Size sz = size();
    EdgeInsets caps;
    if (leftCapWidth > 0) {
        // The right cap is the rest less one point, so the middle stretched slice is one point
        // wide: width 21 with left 10 gives right 10. A cap of zero or less leaves that axis
        // uncapped.
        caps.left = leftCapWidth;
        caps.right = std::max(0.0, sz.width - leftCapWidth - 1);
    }
    if (topCapHeight > 0) {
        caps.top = topCapHeight;
        caps.bottom = std::max(0.0, sz.height - topCapHeight - 1);
    }
    return resizableImage(caps);
}

std::optional<uint32_t> Image::pixelAt(int x, int y) const {
    // Coordinates are pixels; outside the image there is no value.
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return std::nullopt;
    cairo_surface_flush(S(surface_));
    const unsigned char* data = cairo_image_surface_get_data(S(surface_));
    int stride = cairo_image_surface_get_stride(S(surface_));
    uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x];
    uint32_t a = p >> 24;
    // Fully transparent pixels come back as 0, avoiding a division by zero.
    if (a == 0) return 0u;
    // Un-premultiplies with rounding, capped at 255: stored 100 at alpha 128 gives (25500 + 64) /
    // 128 = 199.
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
}

std::shared_ptr<const Image> Image::cropped(Rect r) const {
    // r is in pixels, not points.
    Rect bounds(0, 0, pixelWidth(), pixelHeight());
    Rect c = r.intersection(bounds);
    int x = int(std::floor(c.x())), y = int(std::floor(c.y()));
    // Fractional edges widen outward to whole pixels: (0.5, 0.5, 2, 2) crops pixels 0..3 on each
    // axis.
    int w = int(std::ceil(c.maxX())) - x, h = int(std::ceil(c.maxY())) - y;
    // A rect that misses the image gives null.
    if (c.isEmpty() || w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, S(surface_), -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The crop keeps this image's scale but not its caps.
    return fromNativeSurface(out, scale_);
}

bool Image::writePNG(const std::string& path) const {
    return cairo_surface_write_to_png(S(surface_), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::string Image::pngData() const {
    std::string out;
    if (cairo_surface_write_to_png_stream(S(surface_), writePngChunk, &out) !=
        CAIRO_STATUS_SUCCESS) {
        // A failed encode yields an empty string.
        return {};
    }
    return out;
}

}  // namespace plat

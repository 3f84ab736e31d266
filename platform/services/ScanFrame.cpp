#include "platform/services/ScanFrame.h"

#include <cairo.h>

#include <cstring>

#include "platform/graphics/Image.h"

namespace plat {

int bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::Gray8: return 1;
        case PixelFormat::RGB24: return 3;
        case PixelFormat::RGBA32:
        case PixelFormat::BGRA32: return 4;
    }
    return 1;
}

bool FrameView::isValid() const {
    if (data == nullptr || width <= 0 || height <= 0) return false;
    return rowStride == 0 || rowStride >= width * bytesPerPixel(format);
}

namespace {

inline std::uint8_t luminance(unsigned r, unsigned g, unsigned b) {
    // The same weights as the decoders use (0.299, 0.587, 0.114), rounded.
    return static_cast<std::uint8_t>((306 * r + 601 * g + 117 * b + 0x200) >> 10);
}

}  // namespace

ScanFrame ScanFrame::blank(int width, int height) {
    ScanFrame frame;
    if (width <= 0 || height <= 0) return frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(width) * height, 255);
    return frame;
}

ScanFrame ScanFrame::grayFrom(const FrameView& view) {
    ScanFrame frame;
    if (!view.isValid()) return frame;
    frame.width = view.width;
    frame.height = view.height;
    frame.pixels.resize(static_cast<std::size_t>(view.width) * view.height);
    const int bpp = bytesPerPixel(view.format);
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* row = view.data + static_cast<std::size_t>(y) * view.stride();
        std::uint8_t* out = frame.pixels.data() + static_cast<std::size_t>(y) * view.width;
        if (view.format == PixelFormat::Gray8) {
            std::memcpy(out, row, view.width);
            continue;
        }
        for (int x = 0; x < view.width; ++x) {
            const std::uint8_t* p = row + x * bpp;
            out[x] = view.format == PixelFormat::BGRA32 ? luminance(p[2], p[1], p[0])
                                                        : luminance(p[0], p[1], p[2]);
        }
    }
    return frame;
}

std::optional<ScanFrame> ScanFrame::fromCairoSurface(void* native) {
    auto* surface = static_cast<cairo_surface_t*>(native);
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (data == nullptr || width <= 0 || height <= 0) return std::nullopt;

    ScanFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = frame.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            switch (format) {
                case CAIRO_FORMAT_ARGB32:
                case CAIRO_FORMAT_RGB24: {
                    std::uint32_t px;
                    std::memcpy(&px, row + 4 * x, 4);
                    const unsigned a = format == CAIRO_FORMAT_ARGB32 ? (px >> 24) & 0xff : 255;
                    // Premultiplied colour plus (255 - alpha) is the pixel laid on white paper,
                    // so a code drawn on a transparent background still reads dark on light.
                    const unsigned lum =
                        luminance((px >> 16) & 0xff, (px >> 8) & 0xff, px & 0xff) + (255 - a);
                    out[x] = static_cast<std::uint8_t>(lum > 255 ? 255 : lum);
                    break;
                }
                case CAIRO_FORMAT_A8: out[x] = static_cast<std::uint8_t>(255 - row[x]); break;
                case CAIRO_FORMAT_A1: {
                    const bool set = (row[x / 8] >> (x % 8)) & 1;  // little-endian bit order
                    out[x] = set ? 0 : 255;
                    break;
                }
                default: return std::nullopt;
            }
        }
    }
    return frame;
}

std::optional<ScanFrame> ScanFrame::fromPNGFile(const std::string& path, std::string* error) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    const cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(status);
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    auto frame = fromCairoSurface(surface);
    cairo_surface_destroy(surface);
    if (!frame && error) *error = "unsupported pixel format";
    return frame;
}

std::optional<ScanFrame> ScanFrame::fromImage(const Image& image) {
    return fromCairoSurface(image.nativeSurface());
}

}  // namespace plat

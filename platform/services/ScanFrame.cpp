/*
 * Turns pictures into 8-bit gray frames for code scanning, one byte per pixel with 255 for white.
 * Pixel buffers go through grayFrom, Cairo image surfaces through fromCairoSurface, and files
 * through fromImageFile, which sends JPEG data to zbar's converter and anything else to Cairo's
 * PNG reader. Picture sizes are checked against kMaxImagePixels from the file header before any
 * decoder allocates. A failure gives no frame and writes a reason to the optional error string.
 */
#include "platform/services/ScanFrame.h"

#include <cairo.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/graphics/Image.h"
#include "platform/services/ZBarLibrary.h"

// zbar.h puts its C interface into namespace zbar when read as C++.
using namespace zbar;

namespace plat {

// The final return only serves values outside the enumeration.
int bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::Gray8:
            return 1;
        case PixelFormat::RGB24:
            return 3;
        case PixelFormat::RGBA32:
        case PixelFormat::BGRA32:
            return 4;
    }
    return 1;
}

bool FrameView::isValid() const {
    if (data == nullptr || width <= 0 || height <= 0) return false;
    // A rowStride of 0 passes. Otherwise each row must hold width pixels; for example, width 100
    // in RGB24 needs a rowStride of at least 300.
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
    // A non-positive size gives a frame with no pixels; otherwise every pixel is white.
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
            // BGRA32 stores blue first, so its channels are swapped. The alpha byte of the
            // four-byte formats is not read on this path.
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
    // Cairo requires a flush before its pixel data is read directly, so pending drawing reaches
    // the buffer.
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
                    // Each ARGB32/RGB24 pixel is one native-endian 32-bit word with alpha in the
                    // top byte, and memcpy avoids an unaligned read. RGB24 leaves that byte
                    // unused, so it counts as opaque.
                    std::memcpy(&px, row + 4 * x, 4);
                    const unsigned a = format == CAIRO_FORMAT_ARGB32 ? (px >> 24) & 0xff : 255;
                    // Premultiplied colour plus (255 - alpha) is the pixel laid on white paper,
                    // so a code drawn on a transparent background still reads dark on light.
                    const unsigned lum =
                        luminance((px >> 16) & 0xff, (px >> 8) & 0xff, px & 0xff) + (255 - a);
                    // Example: a fully transparent pixel (colour 0, alpha 0) gives 0 + 255 = 255,
                    // white, and opaque black gives 0. Premultiplied colour that stays within its
                    // alpha never exceeds 255.
                    out[x] = static_cast<std::uint8_t>(lum > 255 ? 255 : lum);
                    break;
                }
                case CAIRO_FORMAT_A8:
                    // A8 holds coverage only: full coverage becomes black and none becomes white.
                    out[x] = static_cast<std::uint8_t>(255 - row[x]);
                    break;
                case CAIRO_FORMAT_A1: {
                    const bool set = (row[x / 8] >> (x % 8)) & 1;  // little-endian bit order
                    out[x] = set ? 0 : 255;
                    break;
                }
                default:
                    // Any other Cairo format gives no frame, already at the first pixel.
                    return std::nullopt;
            }
        }
    }
    return frame;
}

namespace {

constexpr std::size_t kMaxImageFileBytes = 64u * 1024 * 1024;

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

bool tooLarge(long long width, long long height, std::string* error) {
    // A zero or negative side is refused, as is an oversized area.
    if (width <= 0 || height <= 0 || width * height > ScanFrame::kMaxImagePixels) {
        if (error) *error = "picture size not accepted";
        return true;
    }
    return false;
}

// The frame size from a JPEG's start-of-frame segment; nothing when there is none.
std::optional<std::pair<int, int>> jpegSize(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 2;  // after the start-of-image marker
    while (i + 4 <= bytes.size()) {
        // Each segment starts with 0xFF. Any other byte where a marker belongs ends the search
        // with nothing, for example entropy-coded data reached without a frame header.
        if (p[i] != 0xFF) return std::nullopt;
        const unsigned char marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // The length counts its own two bytes but not the marker, so the next segment starts at i
        // + 2 + length. A segment at 2 with length 16 leads to 20.
        const std::size_t length = (std::size_t(p[i + 2]) << 8) | p[i + 3];
        // SOF0..SOF15, except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            if (i + 9 > bytes.size()) return std::nullopt;
            // After the marker and length comes one precision byte at i + 4, then the big-endian
            // height and width.
            const int height = (p[i + 5] << 8) | p[i + 6];
            const int width = (p[i + 7] << 8) | p[i + 8];
            return std::make_pair(width, height);
        }
        // A length below 2 would not move the search past its own length field.
        if (length < 2) return std::nullopt;
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ScanFrame> ScanFrame::fromImageFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "file not readable";
        return std::nullopt;
    }
    char head[3] = {};
    in.read(head, 3);
    // The start-of-image marker followed by another marker's 0xFF selects the JPEG path. Every
    // other file goes to Cairo's PNG reader, which reports its own error.
    if (in.gcount() == 3 && static_cast<unsigned char>(head[0]) == 0xFF &&
        static_cast<unsigned char>(head[1]) == 0xD8 &&
        static_cast<unsigned char>(head[2]) == 0xFF) {
        in.seekg(0, std::ios::end);
        const auto size = static_cast<std::size_t>(in.tellg());
        if (size > kMaxImageFileBytes) {
            if (error) *error = "file too large";
            return std::nullopt;
        }
        in.seekg(0);
        std::string bytes(size, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        if (static_cast<std::size_t>(in.gcount()) != size) {
            if (error) *error = "file not readable";
            return std::nullopt;
        }
        return fromJPEGData(bytes, error);
    }
    return fromPNGFile(path, error);
}

std::optional<ScanFrame> ScanFrame::fromJPEGData(const std::string& bytes, std::string* error) {
    const auto size = jpegSize(bytes);
    if (!size) {
        if (error) *error = "not a JPEG picture";
        return std::nullopt;
    }
    // The size comes from the frame header and is checked before the converter allocates anything.
    if (tooLarge(size->first, size->second, error)) return std::nullopt;

    // zbar's converter reads JPEG (through libjpeg) for the earlier scanner too.
    std::string why;
    const ZBarLibrary* zb = ZBarLibrary::get(&why);
    if (!zb) {
        if (error) *error = "JPEG picture not decodable: " + why;
        return std::nullopt;
    }
    zbar_image_t* jpeg = zb->zbar_image_create();
    zb->zbar_image_set_format(jpeg, zbar_fourcc('J', 'P', 'E', 'G'));
    // Left at 0 x 0, the converter takes the size from the picture itself.
    zb->zbar_image_set_size(jpeg, 0, 0);
    // The bytes outlive this image, which is destroyed right after conversion. With no cleanup
    // handler given, nothing is freed along with it.
    zb->zbar_image_set_data(jpeg, bytes.data(), bytes.size(), nullptr);
    // Y800 is zbar's single-channel 8-bit format, the same layout as the frame's pixels.
    zbar_image_t* gray = zb->zbar_image_convert(jpeg, zbar_fourcc('Y', '8', '0', '0'));
    zb->zbar_image_destroy(jpeg);
    if (!gray) {
        if (error) *error = "JPEG picture not decodable";
        return std::nullopt;
    }
    ScanFrame frame;
    frame.width = static_cast<int>(zb->zbar_image_get_width(gray));
    frame.height = static_cast<int>(zb->zbar_image_get_height(gray));
    const auto* data = static_cast<const std::uint8_t*>(zb->zbar_image_get_data(gray));
    const std::size_t count = static_cast<std::size_t>(frame.width) * frame.height;
    // Pixels are copied only when the converted buffer covers width × height bytes; otherwise the
    // picture is reported as undecodable.
    if (data && count > 0 && zb->zbar_image_get_data_length(gray) >= count) {
        frame.pixels.assign(data, data + count);
    }
    zb->zbar_image_destroy(gray);
    if (frame.empty()) {
        if (error) *error = "JPEG picture not decodable";
        return std::nullopt;
    }
    return frame;
}

std::optional<ScanFrame> ScanFrame::fromPNGFile(const std::string& path, std::string* error) {
    {
        // Check the header's size before Cairo allocates the whole surface for it.
        std::ifstream in(path, std::ios::binary);
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // Only a PNG signature with an oversized IHDR width and height (big-endian at bytes 16 and
        // 20) stops here. A short or different file falls through for Cairo to judge.
        if (in.gcount() == sizeof header && std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) == 0 &&
            tooLarge(bigEndian32(header + 16), bigEndian32(header + 20), error)) {
            return std::nullopt;
        }
    }
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    const cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        // On failure Cairo returns an error surface rather than null, and that surface still has
        // to be destroyed.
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
    // nativeSurface() is treated as a Cairo surface; a null one gives no frame.
    return fromCairoSurface(image.nativeSurface());
}

}  // namespace plat

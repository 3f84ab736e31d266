#pragma once
// A still picture handed to the barcode decoders: a camera frame or a loaded image file.
// FrameView looks at pixels owned elsewhere; ScanFrame owns them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Image;

enum class PixelFormat {
    Gray8,   // one byte of luminance per pixel
    RGB24,   // R, G, B
    RGBA32,  // R, G, B, A (alpha ignored)
    BGRA32,  // B, G, R, A in memory: a Cairo ARGB32/RGB24 surface on a little-endian machine
};

int bytesPerPixel(PixelFormat format);

struct FrameView {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int rowStride = 0;  // bytes from one row to the next; 0 = width * bytes per pixel
    PixelFormat format = PixelFormat::Gray8;

    int stride() const { return rowStride > 0 ? rowStride : width * bytesPerPixel(format); }
    // Pixels present, positive size, rows long enough.
    bool isValid() const;
};

struct ScanFrame {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Gray8;
    std::vector<std::uint8_t> pixels;  // rows without padding

    FrameView view() const {
        return {pixels.data(), width, height, width * bytesPerPixel(format), format};
    }
    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }

    // A white luminance frame.
    static ScanFrame blank(int width, int height);
    // Luminance of any view (a copy).
    static ScanFrame grayFrom(const FrameView& view);
    // A PNG or JPEG file (told apart by its first bytes) as luminance; transparent parts count
    // as white paper. Nothing when the file cannot be read as a picture or is larger than
    // kMaxImagePixels; *error says why.
    static std::optional<ScanFrame> fromImageFile(const std::string& path,
                                                  std::string* error = nullptr);
    static std::optional<ScanFrame> fromPNGFile(const std::string& path,
                                                std::string* error = nullptr);
    // JPEG file contents, decoded through zbar's converter (the one camera drivers use for
    // motion-JPEG).
    static std::optional<ScanFrame> fromJPEGData(const std::string& bytes,
                                                 std::string* error = nullptr);

    // Larger pictures are refused before decoding: a photo handed over from outside must not
    // be able to make the process allocate gigabytes.
    static constexpr long long kMaxImagePixels = 64LL * 1000 * 1000;
    // The pixels of an image (transparent parts white); nothing for an image without pixels.
    static std::optional<ScanFrame> fromImage(const Image& image);
    // A Cairo image surface (cairo_surface_t*); nothing when it is not an image surface.
    static std::optional<ScanFrame> fromCairoSurface(void* surface);
};

}  // namespace plat

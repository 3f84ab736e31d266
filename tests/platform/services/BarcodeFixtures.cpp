/*
 * Builds greyscale test frames that hold a barcode and writes them out as image files. codeFrame
 * renders a code with the zxing-cpp writer and stamps its dark modules onto a blank canvas.
 * convert copies each grey byte into every channel of another pixel layout. writePNG and writeJPEG
 * save a grey frame through cairo and libjpeg. Every function reads gray.pixels as one byte per
 * pixel, row-major, with width bytes per row.
 */
#include "tests/platform/services/BarcodeFixtures.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace barcode_fixtures {

plat::ScanFrame codeFrame(ZXing::BarcodeFormat format, const std::string& text, int codeWidth,
                          int codeHeight, int canvasWidth, int canvasHeight, int x, int y) {
    // The pixel loops below use bits.width() and bits.height() rather than codeWidth and
    // codeHeight, because the writer's matrix, margin included, can differ from the requested
    // size.
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(format).setMargin(10).encode(text, codeWidth, codeHeight);
    // The canvas grows when the code would overrun it. With canvasWidth 0 and x 0 it is exactly
    // the code's width; with canvasWidth 400, x 40 and a 380-wide matrix it becomes 420.
    const int w = std::max(canvasWidth, x + bits.width());
    const int h = std::max(canvasHeight, y + bits.height());
    plat::ScanFrame frame = plat::ScanFrame::blank(w, h);
    for (int by = 0; by < bits.height(); ++by) {
        for (int bx = 0; bx < bits.width(); ++bx) {
            // Only set modules are painted black (0), and unset ones keep the blank canvas's
            // value. The index is row y + by times the canvas width w, plus column x + bx.
            if (bits.get(bx, by)) frame.pixels[static_cast<std::size_t>(y + by) * w + x + bx] = 0;
        }
    }
    return frame;
}

plat::ScanFrame convert(const plat::ScanFrame& gray, plat::PixelFormat format) {
    plat::ScanFrame out;
    out.width = gray.width;
    out.height = gray.height;
    out.format = format;
    const int bpp = plat::bytesPerPixel(format);
    // Each grey byte becomes bpp bytes, so the buffer is bpp times the source size.
    out.pixels.resize(gray.pixels.size() * bpp);
    for (std::size_t i = 0; i < gray.pixels.size(); ++i) {
        const std::uint8_t v = gray.pixels[i];
        std::uint8_t* p = out.pixels.data() + i * bpp;
        // Every channel gets the same grey, so R = G = B whatever the channel order. In 4-byte
        // layouts the last byte is then set to 255 as opaque alpha.
        std::memset(p, v, bpp);
        if (bpp == 4) p[3] = 255;
    }
    return out;
}

bool writePNG(const plat::ScanFrame& gray, const std::string& path, bool transparentPaper) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gray.width, gray.height);
    // cairo requires a flush before its pixel data is written directly and mark_dirty afterwards;
    // otherwise it may ignore or overwrite the writes.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < gray.height; ++y) {
        // Rows are stride bytes apart, which can be more than width * 4, so each row start comes
        // from the stride.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < gray.width; ++x) {
            const std::uint32_t v = gray.pixels[static_cast<std::size_t>(y) * gray.width + x];
            // Only pure white (255) turns transparent; near-white greys stay opaque.
            if (transparentPaper && v == 255) {
                row[x] = 0;  // premultiplied: transparent is all zero
            } else {
                // ARGB32 is a native 32-bit word with alpha in the top byte, so grey 128 becomes
                // 0xff808080.
                row[x] = 0xff000000u | (v << 16) | (v << 8) | v;
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    // The surface is destroyed whether or not the write succeeded.
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool writeJPEG(const plat::ScanFrame& gray, const std::string& path, int quality) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(gray.width);
    cinfo.image_height = static_cast<JDIMENSION>(gray.height);
    // A single greyscale component lets each row of gray.pixels be passed to libjpeg as it is,
    // width bytes long.
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // next_scanline advances by one on each jpeg_write_scanlines call and selects the next
        // row. The const_cast is needed because JSAMPROW is a non-const pointer type.
        JSAMPROW row = const_cast<JSAMPROW>(
            gray.pixels.data() + static_cast<std::size_t>(cinfo.next_scanline) * gray.width);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The result comes from fclose alone, which fails if the buffered JPEG bytes cannot be flushed
    // to the file.
    return std::fclose(out) == 0;
}

}  // namespace barcode_fixtures

/*
 * Draws codes as PNG files for the scan tests. writeCodePNG has zxing-cpp's MultiFormatWriter
 * encode the text into a bit matrix, paints its set bits black on a white buffer framed by a kPage
 * border, and writes the result through plat::Image. writeBlankPNG writes an all-white buffer of
 * the given size. Each returns false when the image cannot be made or written.
 */
#include "tests/query/home/CodeImages.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdint>
#include <exception>
#include <vector>

#include "platform/graphics/Image.h"

namespace querytest {

namespace {

constexpr std::uint32_t kWhite = 0xffffffffu;
constexpr std::uint32_t kBlack = 0xff000000u;
constexpr int kPage = 40;  // white border around the code

}  // namespace

bool writeCodePNG(ZXing::BarcodeFormat format, const std::string& text, const std::string& path,
                  int codeWidth, int codeHeight) {
    try {
        const ZXing::BitMatrix bits =
            ZXing::MultiFormatWriter(format).setMargin(10).encode(text, codeWidth, codeHeight);
        // A 400 × 160 matrix, for instance, gives a 480 × 240 page, with 40 added on each side.
        const int w = bits.width() + 2 * kPage, h = bits.height() + 2 * kPage;
        // The size_t cast before multiplying keeps w * h from overflowing int.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, kWhite);
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x)
                if (bits.get(x, y))
                    pixels[static_cast<std::size_t>(y + kPage) * w + x + kPage] = kBlack;
        auto image = plat::Image::fromPixels(w, h, std::move(pixels));
        return image && image->writePNG(path);
    } catch (const std::exception&) {
        return false;
    }
}

bool writeBlankPNG(const std::string& path, int width, int height) {
    auto image = plat::Image::fromPixels(
        width, height,
        std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, kWhite));
    return image && image->writePNG(path);
}

}  // namespace querytest

// Decoding one 1280 x 720 camera-sized frame that holds an EAN-13: our decoder beside a direct
// zxing-cpp call on the same luminance image, and beside the zbar reader.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/services/BarcodeDecoder.h"
#include "platform/services/ZBarReader.h"

namespace {

// Every benchmark below checks that the decoded text equals this 13-digit code and marks the run
// as errored otherwise.
constexpr const char* kCode = "6901234567892";

// White 1280 x 720 luminance frame with the EAN-13 (about 400 x 160 pixels) in its middle.
const plat::ScanFrame& frame() {
    // The static lambda builds the frame on the first call only; later calls and all benchmarks
    // share it, so drawing the frame is never timed.
    static const plat::ScanFrame f = [] {
        plat::ScanFrame out = plat::ScanFrame::blank(1280, 720);
        // The symbol is encoded for 400 x 160 with a margin of 10; the matrix's own width and
        // height are used below.
        const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13)
                                          .setMargin(10)
                                          .encode(kCode, 400, 160);
        // This centres the symbol: for a 400 x 160 matrix, x0 = (1280 - 400) / 2 = 440 and y0 =
        // (720 - 160) / 2 = 280.
        const int x0 = (1280 - bits.width()) / 2, y0 = (720 - bits.height()) / 2;
        for (int y = 0; y < bits.height(); ++y) {
            for (int x = 0; x < bits.width(); ++x) {
                // Each set bit becomes a black pixel at a row-major index with a stride of 1280;
                // unset bits keep the blank frame's value.
                if (bits.get(x, y))
                    out.pixels[static_cast<std::size_t>(y0 + y) * 1280 + x0 + x] = 0;
            }
        }
        return out;
    }();
    return f;
}

// SkipWithError marks the run but does not leave the loop, so timing goes on after a failed
// decode.
void check(bool ok, benchmark::State& state) {
    if (!ok) state.SkipWithError("EAN-13 not decoded");
}

void BM_BarcodeDecoder(benchmark::State& state) {
    const plat::BarcodeDecoder decoder;  // selection 0x8EFF
    for (auto _ : state) {
        auto result = decoder.decode(frame());
        check(result && result->text == kCode, state);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BarcodeDecoder)->Unit(benchmark::kMillisecond);

// The scan rect spans x 20 to 1260 and y 260 to 460, which holds the symbol's box of x 440 to 840
// and y 280 to 440.
void BM_BarcodeDecoderInScanRect(benchmark::State& state) {
    plat::BarcodeDecoder decoder;
    decoder.setScanRect(plat::Rect(20, 260, 1240, 200));  // the screen's band across the frame
    for (auto _ : state) {
        auto result = decoder.decode(frame());
        check(result && result->text == kCode, state);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BarcodeDecoderInScanRect)->Unit(benchmark::kMillisecond);

// zxing-cpp's own figure: ReadBarcode with its default hints (every format).
void BM_ZXingReadBarcode(benchmark::State& state) {
    // The view covers the shared frame's luminance bytes at 1280 x 720, one byte per pixel.
    const ZXing::ImageView view(frame().pixels.data(), 1280, 720, ZXing::ImageFormat::Lum);
    for (auto _ : state) {
        auto result = ZXing::ReadBarcode(view);
        check(result.isValid() && result.text() == kCode, state);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ZXingReadBarcode)->Unit(benchmark::kMillisecond);

// zxing-cpp with the formats our default selection asks for.
void BM_ZXingReadBarcodeSameFormats(benchmark::State& state) {
    const ZXing::ImageView view(frame().pixels.data(), 1280, 720, ZXing::ImageFormat::Lum);
    // These twelve formats are set once, outside the loop, so each iteration times only
    // ReadBarcode.
    const auto hints = ZXing::DecodeHints().setFormats(
        ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA |
        ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code128 |
        ZXing::BarcodeFormat::ITF | ZXing::BarcodeFormat::Code93 | ZXing::BarcodeFormat::Codabar |
        ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix |
        ZXing::BarcodeFormat::PDF417);
    for (auto _ : state) {
        auto result = ZXing::ReadBarcode(view, hints);
        check(result.isValid() && result.text() == kCode, state);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ZXingReadBarcodeSameFormats)->Unit(benchmark::kMillisecond);

void BM_ZBarReader(benchmark::State& state) {
    plat::ZBarReader reader;
    for (auto _ : state) {
        // The reader gets the frame's view(), not the raw pixel array the zxing benchmarks wrap.
        auto result = reader.scanFirst(frame().view());
        check(result && result->text == kCode, state);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ZBarReader)->Unit(benchmark::kMillisecond);

}  // namespace

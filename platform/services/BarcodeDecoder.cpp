/*
 * Decodes barcodes in a frame with zxing-cpp according to the decoder's code-type bits, optional
 * scan rectangle and hidden-data prefixes. The bits are turned into a zxing format set through
 * kSymbologies, the frame is wrapped without copying and cropped to the scan rectangle, and zxing
 * returns either the first code or every code. Each result is checked against the bits again and
 * turned into a BarcodeScanResult whose bounds are in whole-frame pixels. decode reads a single
 * code with downscaled passes; decodeAll collects codes at full size only, and falls back to the
 * single read when that finds nothing.
 */
#include "platform/services/BarcodeDecoder.h"

// Texts as UTF-8 std::string, the form zxing-cpp is moving to.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Settings.h"

namespace plat {

namespace {

// One table row: a zxing format, the selection bit that enables it, and the kind it is reported
// as. Code93 and Codabar share one bit, as do both DataBar formats, so a single bit can enable two
// formats.
struct Symbology {
    ZXing::BarcodeFormat format;
    std::uint32_t bit;
    CodeKind kind;
};

// Each zxing symbology, the selection bit that enables it and the kind it is reported as.
constexpr Symbology kSymbologies[] = {
    {ZXing::BarcodeFormat::EAN13, code_type::kEAN13, CodeKind::Goods},
    {ZXing::BarcodeFormat::EAN8, code_type::kEAN8, CodeKind::Goods},
    {ZXing::BarcodeFormat::UPCA, code_type::kUPCA, CodeKind::Goods},
    {ZXing::BarcodeFormat::UPCE, code_type::kUPCE, CodeKind::Goods},
    {ZXing::BarcodeFormat::Code39, code_type::kCode39, CodeKind::Express},
    {ZXing::BarcodeFormat::Code128, code_type::kCode128, CodeKind::Express},
    {ZXing::BarcodeFormat::ITF, code_type::kITF, CodeKind::Other},
    {ZXing::BarcodeFormat::Code93, code_type::kCode93Codabar, CodeKind::Other},
    {ZXing::BarcodeFormat::Codabar, code_type::kCode93Codabar, CodeKind::Other},
    {ZXing::BarcodeFormat::DataBar, code_type::kDataBar, CodeKind::Other},
    {ZXing::BarcodeFormat::DataBarExpanded, code_type::kDataBar, CodeKind::Other},
    {ZXing::BarcodeFormat::QRCode, code_type::kQRCode, CodeKind::QRCode},
    {ZXing::BarcodeFormat::DataMatrix, code_type::kDataMatrix, CodeKind::DataMatrix},
    {ZXing::BarcodeFormat::PDF417, code_type::kPDF417, CodeKind::Other},
    {ZXing::BarcodeFormat::Aztec, code_type::kAztec, CodeKind::Other},
    {ZXing::BarcodeFormat::MicroQRCode, code_type::kMicroQR, CodeKind::Other},
    {ZXing::BarcodeFormat::MaxiCode, code_type::kMaxiCode, CodeKind::Other},
};

ZXing::BarcodeFormats formatsFor(std::uint32_t mask) {
    ZXing::BarcodeFormats formats;
    for (const auto& s : kSymbologies) {
        if (mask & s.bit) formats |= s.format;
    }
    return formats;
}

// The bit of the first matching row. A format missing from the table gives 0, and read then drops
// its results.
std::uint32_t bitFor(ZXing::BarcodeFormat format) {
    for (const auto& s : kSymbologies) {
        if (s.format == format) return s.bit;
    }
    return 0;
}

CodeKind kindFor(ZXing::BarcodeFormat format) {
    for (const auto& s : kSymbologies) {
        if (s.format == format) return s.kind;
    }
    return CodeKind::Other;
}

// RGBA32 and BGRA32 map to the X variants, which skip the fourth byte of each pixel. The return
// after the switch covers values outside the enumerators.
ZXing::ImageFormat zxingFormat(PixelFormat format) {
    switch (format) {
        case PixelFormat::Gray8:
            return ZXing::ImageFormat::Lum;
        case PixelFormat::RGB24:
            return ZXing::ImageFormat::RGB;
        case PixelFormat::RGBA32:
            return ZXing::ImageFormat::RGBX;
        case PixelFormat::BGRA32:
            return ZXing::ImageFormat::BGRX;
    }
    return ZXing::ImageFormat::Lum;
}

// Only A–Z are folded; every other byte, including UTF-8 bytes, is compared as it is, and no
// locale is consulted.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

BarcodeDecoder::BarcodeDecoder() : prefixes_(configuredHiddenDataPrefixes()) {}

std::vector<std::string> BarcodeDecoder::configuredHiddenDataPrefixes() {
    std::string prefix = Settings::shared().value(setting::kQRHiddenDataPrefix);
    if (prefix.empty()) return {};
    return {prefix};
}

void BarcodeDecoder::setHiddenDataPrefixes(std::vector<std::string> prefixes) {
    // Empty entries are removed here as well as skipped in hiddenDataFor.
    prefixes.erase(std::remove(prefixes.begin(), prefixes.end(), std::string()), prefixes.end());
    prefixes_ = std::move(prefixes);
}

std::optional<std::string> BarcodeDecoder::hiddenDataFor(const std::string& text,
                                                         const std::vector<std::string>& prefixes) {
    // The first matching prefix in list order wins: with prefix "AB:", the text "ab:123" gives
    // "123".
    for (const auto& prefix : prefixes) {
        // An empty prefix would call every QR code's whole text hidden data.
        if (prefix.empty() || text.size() < prefix.size()) continue;
        if (std::equal(prefix.begin(), prefix.end(), text.begin(),
                       [](char a, char b) { return asciiLower(a) == asciiLower(b); })) {
            // The remainder keeps its original case, and may be empty when the text equals the
            // prefix.
            return text.substr(prefix.size());
        }
    }
    return std::nullopt;
}

std::vector<BarcodeScanResult> BarcodeDecoder::decodeAll(const FrameView& frame) const {
    auto all = read(frame, false);
    // Without the downscaled passes a code larger than the reader's window can go unseen; the
    // single-code read still has them.
    if (all.empty()) all = read(frame, true);
    return all;
}

std::optional<BarcodeScanResult> BarcodeDecoder::decode(const FrameView& frame) const {
    auto first = read(frame, true);
    if (first.empty()) return std::nullopt;
    return std::move(first.front());
}

std::vector<BarcodeScanResult> BarcodeDecoder::read(const FrameView& frame, bool firstOnly) const {
    std::vector<BarcodeScanResult> out;
    if (!frame.isValid()) return out;
    // zxing reads an empty format set as "every format": a selection with nothing decodable
    // must read nothing instead.
    const ZXing::BarcodeFormats formats = formatsFor(codeTypes_);
    if (formats.empty()) return out;

    int left = 0, top = 0, width = frame.width, height = frame.height;
    if (scanRect_) {
        // Clipped to the frame, then widened outward to whole pixels: a rectangle at (10.5, 20.2)
        // of size 30 × 40 gives left 10, top 20, width ceil(40.5) − 10 = 31 and height ceil(60.2)
        // − 20 = 41.
        const Rect area = scanRect_->intersection(Rect(0, 0, frame.width, frame.height));
        if (area.isEmpty()) return out;
        left = static_cast<int>(std::floor(area.minX()));
        top = static_cast<int>(std::floor(area.minY()));
        width = static_cast<int>(std::ceil(area.maxX())) - left;
        height = static_cast<int>(std::ceil(area.maxY())) - top;
    }

    // The view wraps the frame's pixels in place using its stride; cropping only narrows that
    // view.
    const ZXing::ImageView whole(frame.data, frame.width, frame.height, zxingFormat(frame.format),
                                 frame.stride());
    const ZXing::ImageView view = whole.cropped(left, top, width, height);
    // Try-harder is turned on for both kinds of read.
    auto hints = ZXing::DecodeHints().setFormats(formats).setTryHarder(true);
    if (!firstOnly) {
        // zxing-cpp 1.4 aborts (a failed assertion) when the same linear code turns up again in
        // a downscaled copy of a large frame while it collects several codes. Collecting reads
        // the frame at full size only.
        hints.setTryDownscale(false);
    }

    ZXing::Results results;
    try {
        if (firstOnly) {
            // The single read stops at the first code, where collecting scans on.
            ZXing::Result first = ZXing::ReadBarcode(view, hints);
            // An invalid single result means no code was found, so results stays empty.
            if (first.isValid()) results.push_back(std::move(first));
        } else {
            results = ZXing::ReadBarcodes(view, hints);
        }
    } catch (const std::exception& e) {
        log::error(strformat("barcode decoding failed: %s", e.what()));
        return out;
    }

    for (const auto& r : results) {
        // zxing's EAN/UPC reader answers EAN-13 whenever UPC-A is asked for, so the selection
        // is checked again on what comes back.
        if (!r.isValid() || (bitFor(r.format()) & codeTypes_) == 0) continue;
        BarcodeScanResult result;
        result.kind = kindFor(r.format());
        result.text = r.text();
        // Only QRCode kind gets hidden data; Micro QR is reported as Other and gets none.
        if (result.kind == CodeKind::QRCode)
            result.hiddenData = hiddenDataFor(result.text, prefixes_);
        result.extraData["symbology"] = ZXing::ToString(r.format());
        result.extraData["symbologyIdentifier"] = r.symbologyIdentifier();
        result.extraData["decoder"] = "zxing";
        if (!r.ecLevel().empty()) result.extraData["ecLevel"] = r.ecLevel();

        const auto& pos = r.position();
        // The position has four corners, which need not be axis-aligned; their bounding box is
        // taken.
        int minX = pos[0].x, maxX = pos[0].x, minY = pos[0].y, maxY = pos[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, pos[i].x);
            maxX = std::max(maxX, pos[i].x);
            minY = std::min(minY, pos[i].y);
            maxY = std::max(maxY, pos[i].y);
        }
        // Corners are inclusive pixel positions, hence the +1: x from 5 to 9 is 5 pixels wide.
        // Adding left and top moves the box from the cropped view back into whole-frame pixels.
        result.bounds = Rect(left + minX, top + minY, maxX - minX + 1, maxY - minY + 1);
        out.push_back(std::move(result));
    }
    return out;
}

std::optional<BarcodeScanResult> BarcodeDecoder::decode(const Image& image) const {
    auto frame = ScanFrame::fromImage(image);
    if (!frame) return std::nullopt;
    return decode(*frame);
}

std::optional<BarcodeScanResult> BarcodeDecoder::decodeImageFile(const std::string& path,
                                                                 bool* unreadable) const {
    std::string error;
    auto frame = ScanFrame::fromImageFile(path, &error);
    // Set before decoding, so it is false both when a code is found and when a readable image
    // holds none.
    if (unreadable) *unreadable = !frame.has_value();
    if (!frame) {
        log::debug(strformat("scan image not readable (%s)", error.c_str()));
        return std::nullopt;
    }
    return decode(*frame);
}

}  // namespace plat

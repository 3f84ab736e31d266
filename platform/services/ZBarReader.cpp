#include "platform/services/ZBarReader.h"

#include <algorithm>
#include <climits>

#include "platform/core/Log.h"
#include "platform/services/BarcodeDecoder.h"
#include "platform/services/ZBarLibrary.h"

// zbar.h puts its C interface into namespace zbar when read as C++.
using namespace zbar;

namespace plat {

namespace {

struct ZBarSymbology {
    zbar_symbol_type_t type;
    std::uint32_t bit;
    CodeKind kind;
};

// zbar's symbologies, the selection bit that enables each and the kind it is reported as
// (the same map as the zxing decoder's).
constexpr ZBarSymbology kSymbologies[] = {
    {ZBAR_EAN13, code_type::kEAN13, CodeKind::Goods},
    {ZBAR_EAN8, code_type::kEAN8, CodeKind::Goods},
    {ZBAR_UPCA, code_type::kUPCA, CodeKind::Goods},
    {ZBAR_UPCE, code_type::kUPCE, CodeKind::Goods},
    {ZBAR_CODE39, code_type::kCode39, CodeKind::Express},
    {ZBAR_CODE128, code_type::kCode128, CodeKind::Express},
    {ZBAR_I25, code_type::kITF, CodeKind::Other},
    {ZBAR_CODE93, code_type::kCode93Codabar, CodeKind::Other},
    {ZBAR_CODABAR, code_type::kCode93Codabar, CodeKind::Other},
    {ZBAR_DATABAR, code_type::kDataBar, CodeKind::Other},
    {ZBAR_DATABAR_EXP, code_type::kDataBar, CodeKind::Other},
    {ZBAR_QRCODE, code_type::kQRCode, CodeKind::QRCode},
    {ZBAR_PDF417, code_type::kPDF417, CodeKind::Other},
};

CodeKind kindFor(zbar_symbol_type_t type) {
    for (const auto& s : kSymbologies) {
        if (s.type == type) return s.kind;
    }
    // zbar names an EAN-13 that is a book number ISBN-13/ISBN-10 when those are enabled; they
    // are not, but keep them goods should that change.
    if (type == ZBAR_ISBN13 || type == ZBAR_ISBN10) return CodeKind::Goods;
    return CodeKind::Other;
}

// zbar's functions; reached only through a scanner, which exists only once they are loaded.
const ZBarLibrary& zb() {
    return *ZBarLibrary::get();
}

// A new scanner, or nullptr (logged) when zbar cannot be loaded: such a reader finds nothing.
void* newScanner() {
    std::string why;
    if (!ZBarLibrary::get(&why)) {
        log::error("zbar reader: " + why);
        return nullptr;
    }
    return zb().zbar_image_scanner_create();
}

zbar_image_scanner_t* scannerOf(void* p) {
    return static_cast<zbar_image_scanner_t*>(p);
}

}  // namespace

ZBarReader::ZBarReader()
    : scanner_(newScanner()), prefixes_(BarcodeDecoder::configuredHiddenDataPrefixes()) {
    applyCodeTypes();
}

ZBarReader::~ZBarReader() {
    if (scanner_) zb().zbar_image_scanner_destroy(scannerOf(scanner_));
}

void ZBarReader::setCodeTypes(std::uint32_t codeTypeMask) {
    codeTypes_ = codeTypeMask;
    applyCodeTypes();
}

void ZBarReader::setHiddenDataPrefixes(std::vector<std::string> prefixes) {
    prefixes.erase(std::remove(prefixes.begin(), prefixes.end(), std::string()), prefixes.end());
    prefixes_ = std::move(prefixes);
}

void ZBarReader::applyCodeTypes() {
    if (!scanner_) return;
    auto* scanner = scannerOf(scanner_);
    // Symbology 0 addresses every symbology: start from nothing, then enable the selection.
    zb().zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (const auto& s : kSymbologies) {
        if (codeTypes_ & s.bit)
            zb().zbar_image_scanner_set_config(scanner, s.type, ZBAR_CFG_ENABLE, 1);
    }
}

std::vector<BarcodeScanResult> ZBarReader::scan(const FrameView& frame) {
    std::vector<BarcodeScanResult> out;
    if (!scanner_ || !frame.isValid()) return out;

    // zbar wants packed 8-bit luminance ("Y800") without row padding.
    ScanFrame gray = ScanFrame::grayFrom(frame);
    if (gray.empty()) return out;

    zbar_image_t* image = zb().zbar_image_create();
    zb().zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zb().zbar_image_set_size(image, gray.width, gray.height);
    // zbar does not take the pixels over (no cleanup handler): they stay in `gray`.
    zb().zbar_image_set_data(image, gray.pixels.data(), gray.pixels.size(), nullptr);

    auto* scanner = scannerOf(scanner_);
    // Each call is a new still picture, not the next frame of a video: no carried-over state.
    zb().zbar_image_scanner_enable_cache(scanner, 0);
    const int found = zb().zbar_scan_image(scanner, image);
    if (found > 0) {
        for (const zbar_symbol_t* sym = zb().zbar_image_first_symbol(image); sym;
             sym = zb().zbar_symbol_next(sym)) {
            const zbar_symbol_type_t type = zb().zbar_symbol_get_type(sym);
            BarcodeScanResult result;
            result.kind = kindFor(type);
            result.text.assign(zb().zbar_symbol_get_data(sym),
                               zb().zbar_symbol_get_data_length(sym));
            if (result.kind == CodeKind::QRCode) {
                result.hiddenData = BarcodeDecoder::hiddenDataFor(result.text, prefixes_);
            }
            result.extraData["symbology"] = zb().zbar_get_symbol_name(type);
            result.extraData["decoder"] = "zbar";

            const unsigned points = zb().zbar_symbol_get_loc_size(sym);
            if (points > 0) {
                int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
                for (unsigned i = 0; i < points; ++i) {
                    minX = std::min(minX, zb().zbar_symbol_get_loc_x(sym, i));
                    maxX = std::max(maxX, zb().zbar_symbol_get_loc_x(sym, i));
                    minY = std::min(minY, zb().zbar_symbol_get_loc_y(sym, i));
                    maxY = std::max(maxY, zb().zbar_symbol_get_loc_y(sym, i));
                }
                result.bounds = Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
            }
            out.push_back(std::move(result));
        }
    }
    zb().zbar_image_destroy(image);
    return out;
}

std::optional<BarcodeScanResult> ZBarReader::scanFirst(const FrameView& frame) {
    auto all = scan(frame);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

}  // namespace plat

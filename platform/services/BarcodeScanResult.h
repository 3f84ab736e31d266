#pragma once
// One decoded code as the scanning screen reports it.
#include <map>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/services/BarcodeKinds.h"

namespace plat {

struct BarcodeScanResult {
    CodeKind kind = CodeKind::Other;
    std::string text;  // the decoded text (UTF-8)
    // QR codes only: when the text starts with one of the hidden-data prefixes, the text after
    // the prefix (possibly empty); absent otherwise.
    std::optional<std::string> hiddenData;
    // Extra data: "symbology" (e.g. "EAN-13", "Code128", "QRCode"), "symbologyIdentifier"
    // (ISO/IEC 15424, e.g. "]E0"), "decoder" ("zxing" or "zbar"), "ecLevel" for QR codes.
    std::map<std::string, std::string> extraData;
    // Where the code was found, in pixels of the whole frame (bounding box).
    Rect bounds;
};

}  // namespace plat

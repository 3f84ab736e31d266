/*
 * Maps each reported code kind to the short name owners write before a code; Other gets an empty
 * name.
 */
#include "platform/services/BarcodeKinds.h"

namespace plat {

const char* codeKindName(CodeKind kind) {
    switch (kind) {
        case CodeKind::QRCode:
            return "qrcode";
        case CodeKind::Gen3:
            return "gen3";
        case CodeKind::Goods:
            return "barcode";
        case CodeKind::DataMatrix:
            return "dm";
        case CodeKind::Express:
            return "express";
        case CodeKind::FourG:
            return "4g";
        case CodeKind::Other:
            return "";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "";
}

}  // namespace plat

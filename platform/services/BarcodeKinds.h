#pragma once
// What the scanning screen tells its owner about a code: the kind of code and which kinds it
// looks for. The code-type selection is a bit mask; the owner passes kAllCodeTypes (0x8EFF).
// docs/scanning.md holds the table of bits and the symbology-to-kind map.
#include <cstdint>
#include <string>

namespace plat {

// The kinds a decoded code is reported as. Gen3 and FourG are the scanning component's own
// visual codes: the kinds exist so that owners can tell them apart, but no decoder here
// produces them.
enum class CodeKind {
    QRCode,      // QR Code
    Gen3,        // third-generation visual code (never decoded here)
    Goods,       // EAN-13, EAN-8, UPC-A, UPC-E: the product barcode on a box
    DataMatrix,  // Data Matrix
    Express,     // Code 39, Code 128: logistics labels and supervision codes
    FourG,       // 4G code (never decoded here)
    Other,       // everything else: ITF, Code 93, Codabar, PDF417, ...
};

// The short name of a kind, as the owners write it in front of a code ("barcode", "express").
// Other has no name: its text is reported as it is.
const char* codeKindName(CodeKind kind);

namespace code_type {
inline constexpr std::uint32_t kEAN13 = 1u << 0;
inline constexpr std::uint32_t kEAN8 = 1u << 1;
inline constexpr std::uint32_t kUPCA = 1u << 2;
inline constexpr std::uint32_t kUPCE = 1u << 3;
inline constexpr std::uint32_t kCode39 = 1u << 4;
inline constexpr std::uint32_t kCode128 = 1u << 5;
inline constexpr std::uint32_t kITF = 1u << 6;
inline constexpr std::uint32_t kCode93Codabar = 1u << 7;
inline constexpr std::uint32_t kDataBar = 1u << 8;  // GS1 DataBar and DataBar Expanded
inline constexpr std::uint32_t kQRCode = 1u << 9;
inline constexpr std::uint32_t kDataMatrix = 1u << 10;
inline constexpr std::uint32_t kPDF417 = 1u << 11;
inline constexpr std::uint32_t kAztec = 1u << 12;
inline constexpr std::uint32_t kMicroQR = 1u << 13;
inline constexpr std::uint32_t kMaxiCode = 1u << 14;
// The component's own visual codes (Gen3, FourG): accepted in a selection, decoded by nothing.
inline constexpr std::uint32_t kVendorCodes = 1u << 15;

inline constexpr std::uint32_t kGoods = kEAN13 | kEAN8 | kUPCA | kUPCE;
// Barcodes and two-dimensional codes: every linear code but DataBar, QR, Data Matrix, PDF417
// and the vendor codes. 36607, hexadecimal 8EFF.
inline constexpr std::uint32_t kAllCodeTypes = 0x8EFF;
}  // namespace code_type

}  // namespace plat

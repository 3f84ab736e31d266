#pragma once
// Decodes the codes in a still picture with zxing-cpp: EAN-13, EAN-8, UPC-A, UPC-E, Code 39,
// Code 128, ITF, QR Code and Data Matrix (and the other symbologies of the selection bits),
// restricted to the selected code types and, when set, to a scan rectangle.
// A decoder holds only its settings; decoding does not change it, so one decoder may serve
// several threads once set up.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/services/BarcodeKinds.h"
#include "platform/services/BarcodeScanResult.h"
#include "platform/services/ScanFrame.h"

namespace plat {

class Image;

class BarcodeDecoder {
  public:
    // All code types of kAllCodeTypes, the configured hidden-data prefix, no scan rectangle.
    BarcodeDecoder();

    void setCodeTypes(std::uint32_t codeTypeMask) { codeTypes_ = codeTypeMask; }
    std::uint32_t codeTypes() const { return codeTypes_; }

    // Web-address prefixes behind which a QR code carries hidden data. Empty entries are ignored.
    void setHiddenDataPrefixes(std::vector<std::string> prefixes);
    const std::vector<std::string>& hiddenDataPrefixes() const { return prefixes_; }
    // The one-entry list of the configuration value (empty when the value is).
    static std::vector<std::string> configuredHiddenDataPrefixes();

    // Only codes inside this rectangle (pixels of the frame) are read; nothing = whole frame.
    void setScanRect(std::optional<Rect> pixelRect) { scanRect_ = pixelRect; }
    std::optional<Rect> scanRect() const { return scanRect_; }

    // Every code found, in the decoder's order (top to bottom, roughly).
    std::vector<BarcodeScanResult> decodeAll(const FrameView& frame) const;
    // The first code found.
    std::optional<BarcodeScanResult> decode(const FrameView& frame) const;
    std::optional<BarcodeScanResult> decode(const ScanFrame& frame) const {
        return decode(frame.view());
    }
    std::optional<BarcodeScanResult> decode(const Image& image) const;
    // A PNG or JPEG file. Nothing when there is no code or the file is no readable image; then
    // *unreadable tells the two apart.
    std::optional<BarcodeScanResult> decodeImageFile(const std::string& path,
                                                     bool* unreadable = nullptr) const;

    // The hidden data of a QR code's text: the part after the first matching prefix (compared
    // without regard to ASCII case, as QR codes often carry addresses in capitals); nothing
    // when no prefix matches.
    static std::optional<std::string> hiddenDataFor(const std::string& text,
                                                    const std::vector<std::string>& prefixes);

  private:
    std::vector<BarcodeScanResult> read(const FrameView& frame, bool firstOnly) const;

    std::uint32_t codeTypes_ = code_type::kAllCodeTypes;
    std::vector<std::string> prefixes_;
    std::optional<Rect> scanRect_;
};

}  // namespace plat

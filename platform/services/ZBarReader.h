#pragma once
// Decodes codes in a still picture with zbar (the reader of the earlier scan screen). Same
// selection bits and results as BarcodeDecoder; zbar reads no Data Matrix, Aztec, MaxiCode or
// Micro QR, so those bits select nothing here. One reader must not be used by two threads at
// once (zbar's scanner keeps state between calls). zbar is loaded when the first reader is made;
// should it be missing, readers find nothing (and say so in the log).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/BarcodeKinds.h"
#include "platform/services/BarcodeScanResult.h"
#include "platform/services/ScanFrame.h"

namespace plat {

class ZBarReader {
  public:
    ZBarReader();
    ~ZBarReader();
    ZBarReader(const ZBarReader&) = delete;
    ZBarReader& operator=(const ZBarReader&) = delete;

    void setCodeTypes(std::uint32_t codeTypeMask);
    std::uint32_t codeTypes() const { return codeTypes_; }
    void setHiddenDataPrefixes(std::vector<std::string> prefixes);

    // Every code zbar finds in the frame (colour frames are turned to luminance first).
    std::vector<BarcodeScanResult> scan(const FrameView& frame);
    std::optional<BarcodeScanResult> scanFirst(const FrameView& frame);

  private:
    void applyCodeTypes();

    void* scanner_ = nullptr;  // zbar_image_scanner_t*
    std::uint32_t codeTypes_ = code_type::kAllCodeTypes;
    std::vector<std::string> prefixes_;
};

}  // namespace plat

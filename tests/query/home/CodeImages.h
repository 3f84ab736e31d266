#pragma once
// Pictures of codes made at test time with zxing-cpp's writer (no binary fixtures are kept):
// the code black on white, centred on a white page, written as a PNG.
#include <ZXing/BarcodeFormat.h>

#include <string>

namespace querytest {

// Writes the code to path; false when the writer or the file failed.
bool writeCodePNG(ZXing::BarcodeFormat format, const std::string& text, const std::string& path,
                  int codeWidth = 400, int codeHeight = 160);
// A white page without any code.
bool writeBlankPNG(const std::string& path, int width = 640, int height = 480);

}  // namespace querytest

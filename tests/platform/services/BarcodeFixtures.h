#pragma once
// Pictures of codes made at test time with zxing-cpp's writer, so no binary fixture is kept.
#include <ZXing/BarcodeFormat.h>

#include <string>

#include "platform/services/ScanFrame.h"

namespace barcode_fixtures {

// The code drawn black on white at (x, y) of a white canvas of canvasWidth x canvasHeight
// pixels (0 = just the code). codeWidth/codeHeight are the writer's target size.
plat::ScanFrame codeFrame(ZXing::BarcodeFormat format, const std::string& text, int codeWidth,
                          int codeHeight, int canvasWidth = 0, int canvasHeight = 0, int x = 0,
                          int y = 0);

// The same frame in another pixel layout (RGB24, RGBA32, BGRA32), colours grey-for-grey.
plat::ScanFrame convert(const plat::ScanFrame& gray, plat::PixelFormat format);

// Writes the frame as a PNG. With transparentPaper the white parts become fully transparent
// (as a code cut out of a screenshot often is).
bool writePNG(const plat::ScanFrame& gray, const std::string& path, bool transparentPaper = false);

// Writes the frame as a greyscale JPEG of the given quality (1-100).
bool writeJPEG(const plat::ScanFrame& gray, const std::string& path, int quality = 90);

}  // namespace barcode_fixtures

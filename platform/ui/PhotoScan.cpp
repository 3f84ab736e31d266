#include "platform/ui/PhotoScan.h"

#include "platform/ui/BarcodeScanViewController.h"
#include "platform/ui/ZBarReaderView.h"

namespace plat {

bool scanPhotoOnScreen(const std::string& path, std::string* error) {
    // A running reader view lies over whatever scanning screen it shows on.
    if (ZBarReaderView* reader = ZBarReaderView::visibleReader()) {
        if (reader->scanImageFile(path)) return true;
        if (error) *error = "\"" + path + "\" is no readable picture";
        return false;
    }
    if (BarcodeScanViewController* scanner = BarcodeScanViewController::visibleScanner()) {
        scanner->scanImageFile(path);
        return true;
    }
    if (error) *error = "no scanning screen is showing";
    return false;
}

}  // namespace plat

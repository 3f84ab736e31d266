// Draws the bundle images as simple vector pictures at scale 2 ("name@2x.png"): the frame's
// (tab icons, back arrow, buttons, pharmacy map), the home tab's, the more tab's and tip page's,
// and the records screens'. Usage: make-images OUTPUT_DIR
#include <cstdio>
#include <string>

#include "Drawing.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-images OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = drawFrameImages(dir);
    ok &= drawHomeImages(dir);
    ok &= drawMoreImages(dir);
    ok &= drawRecordsImages(dir);
    return ok ? 0 : 1;
}

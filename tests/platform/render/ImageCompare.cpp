/*
 * Compares a drawn image with a reference image pixel by pixel, within a tolerance, and manages
 * the reference PNG files on disk. matchReference builds both paths from RENDER_REFERENCE_DIR and
 * the test name, then calls compareImages. It leaves NAME.actual.png beside the reference only
 * while a comparison fails or no reference exists. When TARVIO_UPDATE_REFERENCES is 1, it
 * overwrites the reference instead.
 */
#include "tests/platform/render/ImageCompare.h"

#include <cstdlib>
#include <filesystem>

namespace render_test {

Comparison compareImages(const plat::Image& actual, const plat::Image& reference,
                         Tolerance tolerance) {
    Comparison c;
    // Images of different pixel sizes are never compared; the result stays not-same, with the two
    // sizes in the message.
    if (actual.pixelWidth() != reference.pixelWidth() ||
        actual.pixelHeight() != reference.pixelHeight()) {
        c.message = "size " + std::to_string(actual.pixelWidth()) + "x" +
                    std::to_string(actual.pixelHeight()) + " instead of " +
                    std::to_string(reference.pixelWidth()) + "x" +
                    std::to_string(reference.pixelHeight());
        return c;
    }
    // The pixel total is computed in long.
    long differing = 0, total = long(actual.pixelWidth()) * actual.pixelHeight();
    int worst = 0;
    for (int y = 0; y < actual.pixelHeight(); ++y) {
        for (int x = 0; x < actual.pixelWidth(); ++x) {
            uint32_t a = *actual.pixelAt(x, y), b = *reference.pixelAt(x, y);
            int d = 0;
            // The largest difference over the four 8-bit channels, alpha included. For example,
            // 0xff848080 against 0xff808080 gives 4, which is within the default 10.
            for (int shift = 0; shift < 32; shift += 8) {
                d = std::max(d, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
            }
            worst = std::max(worst, d);
            if (d > tolerance.channel) ++differing;
        }
    }
    double fraction = double(differing) / double(total);
    // For example, one differing pixel out of 100 is 0.01, above the default 0.002, so that
    // comparison fails.
    c.same = fraction <= tolerance.differingFraction;
    if (!c.same) {
        c.message = std::to_string(differing) + " of " + std::to_string(total) +
                    " pixels differ (largest channel difference " + std::to_string(worst) + ")";
    }
    return c;
}

Comparison matchReference(const plat::Image& actual, const std::string& name, Tolerance tolerance) {
    namespace fs = std::filesystem;
    std::string dir = RENDER_REFERENCE_DIR;
    std::string referencePath = dir + "/" + name + ".png";
    std::string actualPath = dir + "/" + name + ".actual.png";
    // Only the exact value "1" turns on update mode.
    const char* update = std::getenv("TARVIO_UPDATE_REFERENCES");
    bool updating = update && std::string(update) == "1";
    auto reference = plat::Image::fromFile(referencePath);
    // In update mode the loaded reference is ignored: the drawing becomes the reference, and any
    // leftover .actual.png is removed.
    if (updating) {
        actual.writePNG(referencePath);
        std::error_code ec;
        fs::remove(actualPath, ec);
        return {true, ""};
    }
    // With no reference and no update mode, the drawing is saved as .actual.png and the comparison
    // fails.
    if (!reference) {
        actual.writePNG(actualPath);
        return {false, "no reference " + referencePath + " (the drawing is in " + actualPath +
                           "; run with TARVIO_UPDATE_REFERENCES=1 to accept it)"};
    }
    Comparison c = compareImages(actual, *reference, tolerance);
    std::error_code ec;
    if (c.same) {
        // A pass removes an .actual.png left behind by an earlier failure; the error code makes a
        // missing file harmless.
        fs::remove(actualPath, ec);
    } else {
        actual.writePNG(actualPath);
        c.message += "; the drawing is in " + actualPath;
    }
    return c;
}

}  // namespace render_test

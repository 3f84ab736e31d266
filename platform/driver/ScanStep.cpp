/*
 * Adds the `scan` step. It checks that its one argument names a regular file, settles, hands the
 * file to scanPhotoOnScreen, then settles twice so the posted result is on screen before the next
 * step.
 */
#include "platform/driver/ScanStep.h"

#include <filesystem>

#include "platform/core/RunLoop.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/ui/PhotoScan.h"

namespace plat {

void registerScanStep(ScriptDriver& driver) {
    driver.registerStep(
        "scan",
        [](ScriptDriver& d, const ScriptStep& step, std::string& error) {
            if (step.args.size() != 1) {
                error = "expected scan IMAGE";
                return false;
            }
            const std::string& path = step.args[0];
            // The error_code overload keeps a missing or unreadable path from throwing; any such
            // failure reads as no image file.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) {
                error = "no image file \"" + path + "\"";
                return false;
            }
            // Pending work runs first, so the screen that gets the photo is up to date.
            d.settle();
            if (!scanPhotoOnScreen(path, &error)) return false;
            // The code (or the alert) is posted to the main loop; let it land.
            d.settle();
            d.settle();
            return true;
        },
        "scan IMAGE");
}

}  // namespace plat

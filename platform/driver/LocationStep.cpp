/*
 * Adds the `location` step to a driver. It checks two decimal-degree arguments, moves the shared
 * location source to that point and settles the window, so listeners have reacted before the
 * script goes on.
 */
#include "platform/driver/LocationStep.h"

#include "platform/driver/ScriptDriver.h"
#include "platform/services/LocationSource.h"

namespace plat {

void registerLocationStep(ScriptDriver& driver) {
    driver.registerStep(
        "location",
        [](ScriptDriver& d, const ScriptStep& step, std::string& error) {
            if (step.args.size() != 2) {
                error = "expected location LAT LON";
                return false;
            }
            auto lat = ScriptDriver::number(step.args[0], error);
            if (!lat) return false;
            auto lon = ScriptDriver::number(step.args[1], error);
            if (!lon) return false;
            // The bounds are inclusive: 90 and -180 pass, 90.5 fails.
            if (*lat < -90 || *lat > 90 || *lon < -180 || *lon > 180) {
                error = "no such position (latitude -90..90, longitude -180..180)";
                return false;
            }
            LocationSource::shared().setPosition(*lat, *lon);
            // Listeners hear it on the main loop; let the update (and what it starts) land.
            d.settle();
            // The second settle runs the work that the first pass's listeners posted.
            d.settle();
            return true;
        },
        "location LAT LON");
}

}  // namespace plat

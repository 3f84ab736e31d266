#pragma once
// The driver's `location LAT LON` step (docs/driver.md): the device is now at that position
// (decimal degrees); every map showing the user's position hears it before the next step.
namespace plat {
class ScriptDriver;

void registerLocationStep(ScriptDriver& driver);
}  // namespace plat

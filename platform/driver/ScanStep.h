#pragma once
// The driver's `scan IMAGE` step (docs/driver.md): hands a photo (PNG or JPEG) to the scanning
// screen on screen, as if chosen or dropped on the window; its code, or its no-code alert,
// follows before the next step. A running zbar reader view on screen takes the photo instead,
// as a picture held in front of its camera.
namespace plat {
class ScriptDriver;

void registerScanStep(ScriptDriver& driver);
}  // namespace plat

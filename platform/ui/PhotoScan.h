#pragma once
// Where a photo goes that is held up to the camera on screen (a file dropped on the desktop
// window, the driver's `scan IMAGE`): a running zbar reader view on screen takes it as a camera
// picture; otherwise the scanning screen on screen reads it whole.
#include <string>

namespace plat {

// False, with the reason in *error, when no scanning view shows or a reader view cannot read
// the file as a picture (the scanning screen answers an unreadable file with its own alert).
bool scanPhotoOnScreen(const std::string& path, std::string* error = nullptr);

}  // namespace plat

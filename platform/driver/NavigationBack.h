#pragma once
// The driver's `back`: pops the navigation controller whose screen is on top.
#include <string>

namespace plat {

class Window;

namespace navigation_back {

// Finds the front-most navigation controller of the window's controllers (through presented,
// tab and child controllers) and pops its top screen, animated as a back button would. False
// with the reason when there is none or it shows its root screen.
bool popTopNavigationController(Window& window, std::string& error);

}  // namespace navigation_back
}  // namespace plat

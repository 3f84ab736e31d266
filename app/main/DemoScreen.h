#pragma once
// A demonstration screen built from the platform views (labels with Chinese text, buttons, an
// image, a scroll view), shown by the binary until the app's own frame is in place.
#include <memory>

namespace plat {
class ViewController;
}

// A navigation controller whose first screen is the demo; "扫码查询" pushes a second screen.
std::shared_ptr<plat::ViewController> makeDemoScreen();

#include "platform/driver/NavigationBack.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace plat::navigation_back {
namespace {

// The deepest on-screen navigation controller that can go back, searching the controllers that
// are on screen (a tab bar controller's selected tab, a navigation controller's top screen...).
NavigationController* deepestPoppable(ViewController* controller, bool& sawNavigation) {
    if (!controller) return nullptr;
    for (ViewController* child : controller->childViewControllersForAppearance()) {
        if (auto* found = deepestPoppable(child, sawNavigation)) return found;
    }
    if (auto* nav = dynamic_cast<NavigationController*>(controller)) {
        sawNavigation = true;
        if (nav->viewControllers().size() > 1) return nav;
    }
    return nullptr;
}

}  // namespace

bool popTopNavigationController(Window& window, std::string& error) {
    bool sawNavigation = false;
    NavigationController* nav = deepestPoppable(window.rootViewController().get(), sawNavigation);
    if (!nav) {
        error = sawNavigation
                    ? "the navigation controller shows its first screen; nothing to go back to"
                    : "no navigation controller is on screen";
        return false;
    }
    nav->popViewControllerAnimated(true);
    return true;
}

}  // namespace plat::navigation_back

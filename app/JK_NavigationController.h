#pragma once
// The one navigation stack of the app; the platform bar is hidden (every screen draws its own).
#include <memory>

#include "platform/ui/NavigationController.h"

class JK_NavigationController : public plat::NavigationController {
  public:
    using plat::NavigationController::NavigationController;
    void viewDidLoad() override;
};

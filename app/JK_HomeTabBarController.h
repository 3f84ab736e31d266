#pragma once
// The root of the navigation stack: the four tabs (home, service, nearby pharmacies, more).
#include "app/JK_TabBarController.h"

class JK_HomeTabBarController : public JK_TabBarController {
  public:
    void viewDidLoad() override;
};

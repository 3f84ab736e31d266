#pragma once
// The root of the navigation stack: the four tabs (home, service, nearby pharmacies, more).
// kTabs is the one list of them: the app's registration stands a placeholder in for each tab's
// screen until the screens' own folder registers it, and viewDidLoad makes the tabs from it.
#include <array>

#include "app/JK_TabBarController.h"

class JK_HomeTabBarController : public JK_TabBarController {
  public:
    // One tab: its title, its images (normal and selected) and the class name of its screen.
    struct Tab {
        const char* title;
        const char* image;
        const char* selectedImage;
        const char* screen;
    };
    // In the order the bar shows them. The selected map icon's name has no "h"; the bundle
    // image is named so.
    static constexpr std::array<Tab, 4> kTabs = {{
        {"主页", "icon_home", "icon_home_active", "TLHomeViewController"},
        {"管家服务", "icon_service", "icon_service_active", "ALAdminServiceViewController"},
        {"附近药店", "icon_weizhi", "icon_weizi_active", "ALDrugStoreViewController"},
        {"更多", "icon_more_tab", "icon_more_active_tab", "ADPersonalInfoViewController"},
    }};

    void viewDidLoad() override;
};

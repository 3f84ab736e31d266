#include "app/JK_HomeTabBarController.h"

void JK_HomeTabBarController::viewDidLoad() {
    JK_TabBarController::viewDidLoad();
    std::vector<std::shared_ptr<plat::ViewController>> screens;
    screens.push_back(viewControllerWithTabTitle("主页", "icon_home", "icon_home_active",
                                                 "TLHomeViewController"));
    screens.push_back(viewControllerWithTabTitle("管家服务", "icon_service", "icon_service_active",
                                                 "ALAdminServiceViewController"));
    // The selected map icon's name has no "h"; the bundle image is named so.
    screens.push_back(viewControllerWithTabTitle("附近药店", "icon_weizhi", "icon_weizi_active",
                                                 "ALDrugStoreViewController"));
    screens.push_back(viewControllerWithTabTitle("更多", "icon_more_tab", "icon_more_active_tab",
                                                 "ADPersonalInfoViewController"));
    setViewControllers(screens);
}

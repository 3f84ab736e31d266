/*
 * Makes one screen and tab button per kTabs entry, in bar order, then hands the screens over.
 */
#include "app/JK_HomeTabBarController.h"

void JK_HomeTabBarController::viewDidLoad() {
    JK_TabBarController::viewDidLoad();
    std::vector<std::shared_ptr<plat::ViewController>> screens;
    for (const Tab& tab : kTabs)
        screens.push_back(
            viewControllerWithTabTitle(tab.title, tab.image, tab.selectedImage, tab.screen));
    setViewControllers(screens);
}

#pragma once
// A tab controller that draws its own tab bar (JK_TabBar) in place of the platform's hidden one.
#include <memory>
#include <string>
#include <vector>

#include "app/JK_TabBar.h"
#include "app/JK_TabBarDelegate.h"
#include "app/JK_TabBarItem.h"
#include "platform/ui/TabBarController.h"

class JK_TabBarController : public plat::TabBarController, public JK_TabBarDelegate {
  public:
    using plat::TabBarController::tabBar;  // the platform's (hidden) bar
    void viewDidLoad() override;
    // Creates the screen by class name and a tab button for it (appended to items).
    std::shared_ptr<plat::ViewController> viewControllerWithTabTitle(
        const std::string& title, const std::string& image, const std::string& selectedImage,
        const std::string& vcName);
    // Hands the screens to the platform controller, then lays out the tab buttons.
    void setViewControllers(std::vector<std::shared_ptr<plat::ViewController>> controllers,
                            bool animated = false) override;
    void tabBar(JK_TabBar& tabBar, std::int64_t from, std::int64_t to) override;

    std::shared_ptr<JK_TabBar> myView;
    std::vector<std::shared_ptr<plat::Button>> items;
};

#pragma once
// Tabs: one screen per tab, the selected one's view shown. The tab screens are children and stay
// alive while they are not shown. The platform tab bar is a plain view along the bottom (full
// width, 49 points high) above the screens; an app that draws its own bar hides it and reads its
// frame. Appearance calls go to the selected screen only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace plat {

class TabBarController : public ViewController {
  public:
    static constexpr double kTabBarHeight = 49;

    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    // Keeps the selected index when still valid, else selects tab 0.
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                    bool animated = false);
    // -1 while there are no tabs.
    std::int64_t selectedIndex() const { return selected_; }
    // Out-of-range indices are ignored; selecting the selected tab changes nothing.
    virtual void setSelectedIndex(std::int64_t index);
    ViewController* selectedViewController() const;
    void setSelectedViewController(const ViewController* controller);

    // The platform tab bar (loads the view).
    View& tabBar();
    std::shared_ptr<View> tabBarShared();

    // Told after the selection changed (optional).
    std::function<void(TabBarController&, ViewController&)> didSelectViewController;

    void loadView() override;
    std::vector<ViewController*> childViewControllersForAppearance() const override;

  private:
    void showSelected(ViewController* previous);

    std::vector<std::shared_ptr<ViewController>> tabs_;
    std::int64_t selected_ = -1;
    std::shared_ptr<View> transitionView_;
    std::shared_ptr<View> tabBar_;
};

}  // namespace plat

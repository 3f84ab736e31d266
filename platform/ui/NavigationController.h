#pragma once
// A stack of screens. Push and pop complete at once (animated or not): the new top's view is in
// place and every appearance call has been made when the call returns. An animated one still
// takes the phone's transition time on screen, and the window ignores new touches for that
// long, so a hurried second tap does not land on the screen coming in. A popped screen is kept
// alive until the current run-loop pass ends, so a back button's own action may pop its screen.
// The platform bar (44 points under the status bar, showing the top screen's title) and the
// toolbar are plain views; screens fill the whole view under them.
#include <memory>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace plat {

class NavigationController : public ViewController {
  public:
    static constexpr double kNavigationBarHeight = 44;
    static constexpr double kToolbarHeight = 44;
    // How long an animated push or pop takes on screen.
    static constexpr double kTransitionSeconds = 0.35;

    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                    bool animated = false);
    // Pushing a screen that is already in the stack does nothing.
    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Null when only the root is left.
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* target,
                                                                     bool animated);
    ViewController* topViewController() const {
        return stack_.empty() ? nullptr : stack_.back().get();
    }
    ViewController* visibleViewController() const { return topViewController(); }

    bool isNavigationBarHidden() const { return barHidden_; }
    virtual void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isToolbarHidden() const { return toolbarHidden_; }
    virtual void setToolbarHidden(bool hidden, bool animated = false);
    View& navigationBar();
    View& toolbar();

    void loadView() override;
    std::vector<ViewController*> childViewControllersForAppearance() const override;
    // A screen in the stack changed its title (the platform bar shows the top one's).
    void childTitleDidChange(ViewController* child);

  private:
    void transition(std::vector<std::shared_ptr<ViewController>> newStack, bool animated);
    void showTop();
    void updateBar();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<View> container_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<Label> barTitle_;
    std::shared_ptr<View> toolbar_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
};

}  // namespace plat

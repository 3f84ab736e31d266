#pragma once
// A screen's controller. Its view is made on first use (loadView, then viewDidLoad). Appearance
// calls come on every appearance: viewWillAppear/viewDidAppear when the screen comes on screen
// (window root, push, pop back to it, tab selected), viewWillDisappear/viewDidDisappear when it
// leaves; containers forward them to the children that are on screen with them.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace plat {

class NavigationController;
class TabBarController;

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public std::enable_shared_from_this<ViewController> {
  public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The C++ class name without the plat:: prefix ("TLHomeViewController").
    virtual std::string className() const;

    // ---- View ------------------------------------------------------------------------------
    // Loads the view when needed.
    std::shared_ptr<View> view();
    View* viewIfLoaded() const { return view_.get(); }
    bool isViewLoaded() const { return static_cast<bool>(view_); }
    void setView(std::shared_ptr<View> view);
    // Makes the view; the base makes a plain view with the main screen's bounds.
    virtual void loadView();
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void viewWillLayoutSubviews();
    virtual void viewDidLayoutSubviews();

    const std::string& title() const { return title_; }
    virtual void setTitle(const std::string& title);

    // ---- Containment -----------------------------------------------------------------------
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
        return children_;
    }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent);
    virtual void didMoveToParentViewController(ViewController* parent);
    // The nearest navigation / tab bar controller among this controller and its parents.
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // ---- Appearance ------------------------------------------------------------------------
    // Containers call these; each forwards to childViewControllersForAppearance(). Repeated
    // calls for the same direction are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    AppearanceState appearanceState() const { return appearance_; }
    bool isVisible() const { return appearance_ == AppearanceState::Appeared; }
    // The children on screen with this controller; the base: children whose view is in this
    // controller's view tree.
    virtual std::vector<ViewController*> childViewControllersForAppearance() const;

    // ---- Touches (responder chain after the root view) -------------------------------------
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

  private:
    void forwardTouch(const Touch& touch);

    std::shared_ptr<View> view_;
    std::string title_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool animatedTransition_ = false;
    bool loading_ = false;
};

}  // namespace plat

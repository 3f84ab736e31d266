#pragma once
// A screen's controller. Its view is made on first use (loadView, then viewDidLoad). Appearance
// calls come on every appearance: viewWillAppear/viewDidAppear when the screen comes on screen
// (window root, push, pop back to it, tab selected), viewWillDisappear/viewDidDisappear when it
// leaves; containers forward them to the children that are on screen with them.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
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

    // The C++ class name without the plat:: prefix ("TLHomeViewController"). Screens do not
    // override it: their class name is their type's (ScreenRegistry::registerScreenClass).
    virtual std::string className() const;
    // The same name for a type: classNameOf(typeid(T)).
    static std::string classNameOf(const std::type_info& type);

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

    // ---- Callbacks that must not outlive the screen ----------------------------------------
    // The one way a screen hands out a callback that may come after it is gone (a button's
    // action, a store or network answer, an alert's button, a timer, an animation's end, a
    // notification): the wrapper holds the screen weakly and, while it lives, calls
    // f(screen, args...), or f(screen) when f takes only the screen. Once the screen is gone a
    // call does nothing and gives back a default value. `self` is the calling screen (`this`);
    // its type is the type f receives.
    template <class Self, class F>
    static auto weakAction(Self* self, F f);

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

namespace detail {
// f(screen, args...) when f takes the arguments, else f(screen): a button's action may ignore
// the control, an animation's end its flag.
template <class F, class Self, class... A>
decltype(auto) callScreen(const F& f, Self& screen, A&&... args) {
    if constexpr (std::is_invocable_v<const F&, Self&, A&&...>)
        return f(screen, std::forward<A>(args)...);
    else
        return f(screen);
}
}  // namespace detail

template <class Self, class F>
auto ViewController::weakAction(Self* self, F f) {
    static_assert(std::is_base_of_v<ViewController, Self>, "weakAction wraps a screen's callback");
    std::weak_ptr<ViewController> weak = self->weak_from_this();
    return [weak = std::move(weak), f = std::move(f)](auto&&... args) {
        using Result = std::decay_t<decltype(detail::callScreen(
            f, std::declval<Self&>(), std::forward<decltype(args)>(args)...))>;
        const std::shared_ptr<ViewController> strong = weak.lock();  // held through the call
        if (!strong) return Result();
        return static_cast<Result>(detail::callScreen(f, static_cast<Self&>(*strong),
                                                      std::forward<decltype(args)>(args)...));
    };
}

}  // namespace plat

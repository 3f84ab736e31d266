/*
 * Keeps the tab screens as children in tabs_ and tracks the selected one by index in selected_.
 * loadView builds a root view with a transition view that fills it and a tab bar view along the
 * bottom. showSelected moves the selected child's view into the transition view, and it wraps the
 * swap in appearance calls only while this controller is appearing or appeared. setViewControllers
 * and setSelectedIndex update the state first, then call showSelected with the screen selected
 * before, but only once the view is loaded.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/ui/Screen.h"

namespace plat {

TabBarController::TabBarController() = default;

void TabBarController::loadView() {
    const Rect b = Screen::mainScreen().bounds();
    auto v = std::make_shared<View>(b);
    v->setBackgroundColor(Color::white());
    // The screens fill the whole view; the tab bar is added after, so it lies over their bottom
    // rather than shrinking them.
    transitionView_ = std::make_shared<View>(Rect(0, 0, b.width(), b.height()));
    transitionView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    v->addSubview(transitionView_);
    // On a screen 568 points high, the bar sits at y 519 and is 49 high; the flexible top margin
    // keeps it at the bottom.
    tabBar_ = std::make_shared<View>(Rect(0, b.height() - kTabBarHeight, b.width(), kTabBarHeight));
    tabBar_->setBackgroundColor(Color::rgb(248, 248, 248));
    tabBar_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    v->addSubview(tabBar_);
    setView(v);
    // A null previous installs the already selected tab's view, if there is one.
    showSelected(nullptr);
}

View& TabBarController::tabBar() {
    return *tabBarShared();
}

std::shared_ptr<View> TabBarController::tabBarShared() {
    // Loads the view if needed, so tabBar_ is set.
    view();
    return tabBar_;
}

ViewController* TabBarController::selectedViewController() const {
    return selected_ >= 0 && selected_ < std::int64_t(tabs_.size()) ? tabs_[selected_].get()
                                                                    : nullptr;
}

std::vector<ViewController*> TabBarController::childViewControllersForAppearance() const {
    if (auto* s = selectedViewController()) return {s};
    return {};
}

void TabBarController::showSelected(ViewController* previous) {
    if (!transitionView_) return;
    ViewController* next = selectedViewController();
    const bool onScreen = appearanceState() == AppearanceState::Appeared ||
                          appearanceState() == AppearanceState::Appearing;
    // When the selection is unchanged, the view is only attached if it is not already in the
    // transition view, as on first load.
    if (previous == next) {
        if (next && next->view()->superview() != transitionView_.get()) {
            auto v = next->view();
            v->setFrame(transitionView_->bounds());
            v->setAutoresizingMask(Autoresizing::FlexibleSize);
            transitionView_->addSubview(v);
        }
        return;
    }
    if (onScreen && previous) previous->beginAppearanceTransition(false, false);
    if (onScreen && next) next->beginAppearanceTransition(true, false);
    // Only a loaded view is removed, so no view is loaded just to be taken away.
    if (previous && previous->isViewLoaded()) previous->view()->removeFromSuperview();
    if (next) {
        auto v = next->view();
        v->setFrame(transitionView_->bounds());
        v->setAutoresizingMask(Autoresizing::FlexibleSize);
        transitionView_->addSubview(v);
        // The view is laid out at its new size before the appearance transitions end.
        v->layoutIfNeeded();
    }
    if (onScreen && previous) previous->endAppearanceTransition();
    if (onScreen && next) next->endAppearanceTransition();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> list, bool) {
    auto self = weak_from_this().lock();
    // Null entries are dropped before anything else looks at the list.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    ViewController* previous = selectedViewController();
    // Holds the previous screen so it survives leaving tabs_ until showSelected has detached its
    // view.
    std::shared_ptr<ViewController> keepPrevious =
        previous ? previous->shared_from_this() : nullptr;
    for (auto& old : tabs_)
        if (std::find(list.begin(), list.end(), old) == list.end()) {
            // The previous screen's view stays for now; showSelected removes it between its
            // appearance calls.
            if (old.get() != previous && old->isViewLoaded()) old->view()->removeFromSuperview();
            old->removeFromParentViewController();
        }
    tabs_ = std::move(list);
    for (auto& c : tabs_) addChildViewController(c);
    // The index itself is kept, so with 5 tabs and tab 1 selected, a new list of 3 still selects
    // index 1, whatever screen is there now. If tab 4 was selected, the selection falls back to 0.
    if (tabs_.empty())
        selected_ = -1;
    else if (selected_ < 0 || selected_ >= std::int64_t(tabs_.size()))
        selected_ = 0;
    if (isViewLoaded()) showSelected(previous);
}

void TabBarController::setSelectedIndex(std::int64_t index) {
    TV_ASSERT(index >= 0 && index < std::int64_t(tabs_.size()),
              "TabBarController::setSelectedIndex: no such tab");
    // The check is repeated after the assert, so an out-of-range index or the current tab changes
    // nothing.
    if (index < 0 || index >= std::int64_t(tabs_.size()) || index == selected_) return;
    auto self = weak_from_this().lock();
    ViewController* previous = selectedViewController();
    selected_ = index;
    if (isViewLoaded()) showSelected(previous);
    // The callback runs only on a real change, after the views are swapped.
    if (didSelectViewController) didSelectViewController(*this, *tabs_[index]);
}

void TabBarController::setSelectedViewController(const ViewController* controller) {
    // A controller that is not one of the tabs selects nothing.
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].get() == controller) setSelectedIndex(std::int64_t(i));
}

}  // namespace plat

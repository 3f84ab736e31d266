/*
 * Keeps a stack of view controllers and shows the last one in a container view, under a bar whose
 * title follows that controller's title and above a toolbar. Push, pop, popTo and
 * setViewControllers each build the new stack and hand it to transition. Transition adopts new
 * children, swaps the top view with appearance calls when the view is loaded and the top changes,
 * and then detaches the controllers that left. The hidden flags for the bar and toolbar are
 * stored, so loadView applies them when it creates those views later.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

namespace plat {

NavigationController::NavigationController() = default;

// A null root leaves the stack empty. Otherwise the root becomes a child before it becomes the
// bottom of the stack.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) {
        addChildViewController(root);
        stack_.push_back(std::move(root));
    }
}

void NavigationController::loadView() {
    const Rect b = Screen::mainScreen().bounds();
    auto v = std::make_shared<View>(b);
    v->setBackgroundColor(Color::white());
    // The container is added before the bar and toolbar. The top view, which fills the container,
    // therefore lies beneath them.
    container_ = std::make_shared<View>(Rect(0, 0, b.width(), b.height()));
    container_->setAutoresizingMask(Autoresizing::FlexibleSize);
    v->addSubview(container_);
    bar_ = std::make_shared<View>(Rect(0, StatusBar::kHeight, b.width(), kNavigationBarHeight));
    bar_->setBackgroundColor(Color::rgb(248, 248, 248));
    bar_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    bar_->setHidden(barHidden_);
    // The title is inset by 60 points on each side. On a 375-point-wide screen, that gives a
    // 255-point label starting at x = 60.
    barTitle_ = std::make_shared<Label>(Rect(60, 0, b.width() - 120, kNavigationBarHeight));
    barTitle_->setTextAlignment(TextAlignment::Center);
    barTitle_->setFont(Font::boldSystemFont(17));
    barTitle_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    bar_->addSubview(barTitle_);
    v->addSubview(bar_);
    toolbar_ =
        std::make_shared<View>(Rect(0, b.height() - kToolbarHeight, b.width(), kToolbarHeight));
    toolbar_->setBackgroundColor(Color::rgb(248, 248, 248));
    toolbar_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    toolbar_->setHidden(toolbarHidden_);
    v->addSubview(toolbar_);
    setView(v);
    // Screens put on the stack before the view existed are shown here for the first time.
    showTop();
}

View& NavigationController::navigationBar() {
    // Called only to make sure the view is loaded, so bar_ is not null.
    view();
    return *bar_;
}

View& NavigationController::toolbar() {
    view();
    return *toolbar_;
}

// The flag is stored so that a bar not yet created starts out hidden or shown to match.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    toolbarHidden_ = hidden;
    if (toolbar_) toolbar_->setHidden(hidden);
}

// Only the top screen receives forwarded appearance calls.
std::vector<ViewController*> NavigationController::childViewControllersForAppearance() const {
    if (stack_.empty()) return {};
    return {stack_.back().get()};
}

void NavigationController::updateBar() {
    if (barTitle_) barTitle_->setText(stack_.empty() ? std::string() : stack_.back()->title());
}

void NavigationController::childTitleDidChange(ViewController* child) {
    if (!stack_.empty() && stack_.back().get() == child) updateBar();
}

void NavigationController::showTop() {
    if (!container_ || stack_.empty()) return;
    auto v = stack_.back()->view();
    // A view already in the container keeps its frame and is not added again.
    if (v->superview() != container_.get()) {
        v->setFrame(container_->bounds());
        v->setAutoresizingMask(Autoresizing::FlexibleSize);
        container_->addSubview(v);
    }
    updateBar();
}

void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> newStack,
                                      bool animated) {
    // Holds a strong reference to this controller until the call returns, even if a call made here
    // drops the last other owner.
    auto self = weak_from_this().lock();
    std::shared_ptr<ViewController> oldTop = stack_.empty() ? nullptr : stack_.back();
    std::shared_ptr<ViewController> newTop = newStack.empty() ? nullptr : newStack.back();
    std::vector<std::shared_ptr<ViewController>> removed;
    // For example, an old stack [A, B, C] and a new stack [A] give removed = [B, C].
    for (auto& c : stack_)
        if (std::find(newStack.begin(), newStack.end(), c) == newStack.end()) removed.push_back(c);
    for (auto& c : newStack)
        if (c->parentViewController() != this) addChildViewController(c);
    stack_ = std::move(newStack);

    const bool onScreen = appearanceState() == AppearanceState::Appeared ||
                          appearanceState() == AppearanceState::Appearing;
    // When the view is not loaded, or the top is unchanged (only lower entries differ), no
    // appearance calls are made. Only the top view and the title are checked.
    if (!isViewLoaded() || oldTop == newTop) {
        if (isViewLoaded()) showTop();
    } else {
        // Order: both begins, then the view swap and layout, then both ends. The new view is added
        // before the old one is taken out.
        if (onScreen && oldTop) oldTop->beginAppearanceTransition(false, animated);
        if (onScreen && newTop) newTop->beginAppearanceTransition(true, animated);
        showTop();
        if (oldTop && oldTop->isViewLoaded() && oldTop != newTop)
            oldTop->view()->removeFromSuperview();
        if (newTop) newTop->view()->layoutIfNeeded();
        if (onScreen && oldTop) oldTop->endAppearanceTransition();
        if (onScreen && newTop) newTop->endAppearanceTransition();
        // The window ignores touches for the length of the transition, so taps cannot land
        // mid-animation.
        if (onScreen && animated && animation::enabled()) {
            if (Window* w = view()->window())
                w->ignoreTouchesUntil(Clock::now() + kTransitionSeconds);
        }
    }
    // Leaving controllers are detached only after the views have been swapped.
    for (auto& c : removed) {
        c->willMoveToParentViewController(nullptr);
        c->removeFromParentViewController();
        // Keep the screen alive until this run-loop pass is over: it may be popping itself.
        RunLoop::main().post([keep = c] {});
    }
    if (View* v = viewIfLoaded()) v->setNeedsDisplay();
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> list,
                                              bool animated) {
    // Null entries are dropped here, because transition dereferences every entry.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    transition(std::move(list), animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
    TV_ASSERT(controller, "NavigationController::pushViewController: no screen given");
    if (!controller) return;
    // Pushing a controller that is already on the stack does nothing.
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    auto next = stack_;
    next.push_back(std::move(controller));
    transition(std::move(next), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    // The root is never popped. With one screen or none, this returns null and leaves the stack as
    // it is.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    auto next = stack_;
    next.pop_back();
    transition(std::move(next), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (stack_.size() < 2) return {};
    return popToViewController(stack_.front().get(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const ViewController* target, bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(),
                           [&](const auto& c) { return c.get() == target; });
    if (it == stack_.end()) return {};
    // These are the controllers above the target. If the target is already on top, the list is
    // empty and nothing changes.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    if (popped.empty()) return {};
    std::vector<std::shared_ptr<ViewController>> next(stack_.begin(), it + 1);
    transition(std::move(next), animated);
    return popped;
}

}  // namespace plat

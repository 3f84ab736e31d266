/*
 * Implements the controller side of a screen. view() makes the root view on first use through
 * loadView, falling back to a plain screen-sized view, and then calls viewDidLoad; setView keeps
 * the view's back pointer to its controller in step. Children are owned through children_, while
 * each child's parent_ is a raw pointer that the destructor clears. Appearance goes in two calls,
 * begin then end, moving appearance_ through Appearing or Disappearing to Appeared or Disappeared
 * and recursing into the children whose views sit in this view's tree. Touches that reach the
 * controller go on to its root view's superview.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/TypeName.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

namespace plat {

ViewController::ViewController() = default;

// Other owners may keep a child alive past this controller, so each child's raw parent pointer is
// cleared. The view's back pointer is cleared only while it still names this controller.
ViewController::~ViewController() {
    for (auto& c : children_) c->parent_ = nullptr;
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
}

std::string ViewController::className() const {
    return classNameOf(typeid(*this));
}

std::string ViewController::classNameOf(const std::type_info& type) {
    std::string name = typeName(type);
    // rfind at position 0 is a prefix test: "plat::Button" becomes "Button", while "app::plat::X"
    // is left as it is.
    if (name.rfind("plat::", 0) == 0) name = name.substr(6);
    return name;
}

std::shared_ptr<View> ViewController::view() {
    // loading_ stops re-entry: if loadView calls view(), that call gets the current view_ (null
    // until setView) instead of recursing.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        // A loadView override that sets no view still gets a plain view the size of the main
        // screen; viewDidLoad runs after loading_ is cleared, so it can call view() and get the
        // loaded view.
        if (!view_) setView(std::make_shared<View>(Screen::mainScreen().bounds()));
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view keeps a link that another controller has since set on it.
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->viewController_ = this;
}

void ViewController::loadView() {
    setView(std::make_shared<View>(Screen::mainScreen().bounds()));
}

void ViewController::viewDidLoad() {}
void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}
void ViewController::viewWillLayoutSubviews() {}
void ViewController::viewDidLayoutSubviews() {}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    // Only the nearest NavigationController above this controller hears of the new title.
    for (ViewController* c = parent_; c; c = c->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(c)) {
            nav->childTitleDidChange(this);
            break;
        }
    }
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    // A null child or this controller itself is ignored, and a child that is already here is not
    // added twice. A child of another parent first leaves it, so its
    // didMoveToParentViewController(nullptr) comes before willMoveToParentViewController(this).
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
    ViewController* p = parent_;
    if (!p) return;
    // The parent's vector may hold the last owner; self keeps this controller alive through the
    // erase and didMoveToParentViewController.
    auto self = shared_from_this();
    parent_ = nullptr;
    auto& v = p->children_;
    v.erase(std::remove_if(v.begin(), v.end(), [this](const auto& c) { return c.get() == this; }),
            v.end());
    didMoveToParentViewController(nullptr);
}

void ViewController::willMoveToParentViewController(ViewController*) {}
void ViewController::didMoveToParentViewController(ViewController*) {}

NavigationController* ViewController::navigationController() const {
    for (const ViewController* c = this; c; c = c->parent_)
        if (auto* nav = dynamic_cast<const NavigationController*>(c))
            return const_cast<NavigationController*>(nav);
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (const ViewController* c = this; c; c = c->parent_)
        if (auto* tab = dynamic_cast<const TabBarController*>(c))
            return const_cast<TabBarController*>(tab);
    return nullptr;
}

std::vector<ViewController*> ViewController::childViewControllersForAppearance() const {
    std::vector<ViewController*> out;
    // Children with no loaded view, or whose view is outside this view's tree, get no appearance
    // calls.
    if (!view_) return out;
    for (const auto& c : children_)
        if (c->view_ && c->view_->isDescendantOfView(view_.get())) out.push_back(c.get());
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Holds the controller through its hooks in case one drops the last outside owner; for a
    // controller not owned by a shared_ptr the lock is null and changes nothing.
    auto self = weak_from_this().lock();
    if (appearing) {
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing)
            return;
        // Loads the view so that viewWillAppear can use it.
        view();
        appearance_ = AppearanceState::Appearing;
        animatedTransition_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappeared ||
            appearance_ == AppearanceState::Disappearing)
            return;
        appearance_ = AppearanceState::Disappearing;
        animatedTransition_ = animated;
        viewWillDisappear(animated);
    }
    // Children are collected after the hook, so a child view that viewWillAppear adds to the tree
    // is included.
    for (ViewController* c : childViewControllersForAppearance())
        c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto self = weak_from_this().lock();
    // Taken before the hooks run, so a child that viewDidAppear removes still ends its transition.
    const auto kids = childViewControllersForAppearance();
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(animatedTransition_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(animatedTransition_);
    } else {
        // With no begin pending, neither this controller nor its children change.
        return;
    }
    for (ViewController* c : kids) c->endAppearanceTransition();
}

void ViewController::forwardTouch(const Touch& t) {
    // A controller with no view, or whose view has no superview, drops the touch; any phase other
    // than Began, Moved or Ended goes to touchesCancelled.
    View* next = view_ ? view_->superview() : nullptr;
    if (!next) return;
    switch (t.phase) {
        case TouchPhase::Began:
            next->touchesBegan(t);
            break;
        case TouchPhase::Moved:
            next->touchesMoved(t);
            break;
        case TouchPhase::Ended:
            next->touchesEnded(t);
            break;
        default:
            next->touchesCancelled(t);
            break;
    }
}

void ViewController::touchesBegan(const Touch& t) {
    forwardTouch(t);
}
void ViewController::touchesMoved(const Touch& t) {
    forwardTouch(t);
}
void ViewController::touchesEnded(const Touch& t) {
    forwardTouch(t);
}
void ViewController::touchesCancelled(const Touch& t) {
    forwardTouch(t);
}

}  // namespace plat

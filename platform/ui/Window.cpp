/*
 * Implements the window as the root view: it holds the root view controller's view beneath an
 * overlay kept frontmost, records the key window in a file-level pointer, and turns single-point
 * touch phases into one touch sequence. At Began, sendTouch lays out and hit-tests, collects the
 * usable gesture recognizers from the hit view up through its superviews, and then, for each
 * phase, feeds a copy of them before the tracked view. The sequence state (tracked and hit views,
 * recognizers, current touch, cancel and scroll flags) lasts until Ended or Cancelled calls
 * finishSequence. tap and drag are built on sendTouch, text and keys go to the first responder,
 * and zoom and wheel input walk up from the hit view. Each input that changes something calls
 * markDirty, which raises changeCount.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace plat {

namespace {
// Shared by every window; the destructor clears it when the key window is destroyed.
Window* g_keyWindow = nullptr;
constexpr double kDoubleTapSeconds = 0.35;
}  // namespace

// The window's top layer: touches pass through wherever it has no subview.
class WindowOverlayView : public View {
  public:
    using View::View;
    // A hit on one of the overlay's subviews is returned as is; a hit on the bare overlay becomes
    // null.
    View* hitTest(Point p) override {
        View* hit = View::hitTest(p);
        return hit == this ? nullptr : hit;
    }
};

Window::Window() : View(Screen::mainScreen().bounds()) {
    init();
}

Window::Window(const Rect& frame) : View(frame) {
    init();
}

// Both constructors run this. overlay_ is assigned before addSubview, so didAddSubview can
// recognise the overlay and skip it.
void Window::init() {
    isWindowView_ = true;
    setBackgroundColor(Color::black());
    overlay_ = std::make_shared<WindowOverlayView>(bounds());
    overlay_->setAutoresizingMask(Autoresizing::FlexibleSize);
    addSubview(overlay_);
}

Window::~Window() {
    if (g_keyWindow == this) g_keyWindow = nullptr;
}

Window* Window::keyWindow() {
    return g_keyWindow;
}

void Window::makeKeyWindow() {
    g_keyWindow = this;
}

// Every call makes this window key and unhides it, but the appearance calls run only on the first
// call. Layout runs between begin and end so the root view has its frame when it appears.
void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
    if (visible_) return;
    visible_ = true;
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        layoutIfNeeded();
        root_->endAppearanceTransition();
    }
    markDirty();
}

// Giving the current controller again returns at once, so no appearance calls repeat. A null
// controller leaves the window with no root.
void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) return;
    auto old = root_;
    if (old) {
        if (visible_) old->beginAppearanceTransition(false, false);
        // Checking isViewLoaded avoids loading a view just to remove it.
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (visible_) old->endAppearanceTransition();
    }
    root_ = std::move(controller);
    if (!root_) return;
    auto v = root_->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    if (visible_) root_->beginAppearanceTransition(true, false);
    // Index 0 puts the root view below everything else. didAddSubview then raises the overlay
    // again.
    insertSubview(v, 0);
    if (visible_) {
        layoutIfNeeded();
        root_->endAppearanceTransition();
    }
}

void Window::didAddSubview(View* subview) {
    if (overlay_ && subview != overlay_.get()) bringSubviewToFront(overlay_.get());
}

// Marks the window dirty on every call but posts at most one layout until that layout runs. The
// weak pointer skips a window that is gone by then. A window with no shared owner posts nothing.
void Window::scheduleLayout() {
    markDirty();
    if (layoutPosted_) return;
    std::weak_ptr<View> weak = weak_from_this();
    if (weak.expired()) return;
    layoutPosted_ = true;
    RunLoop::main().post([weak] {
        if (auto w = weak.lock()) {
            // The flag is cleared before layout, so a layout that schedules another one posts
            // again.
            static_cast<Window*>(w.get())->layoutPosted_ = false;
            w->layoutIfNeeded();
        }
    });
}

// ---- Touches -----------------------------------------------------------------------------

bool Window::recognizersCancelView() const {
    for (const auto& g : recognizers_)
        if (g->hasRecognized() && g->cancelsTouchesInView()) return true;
    return false;
}

// The local shared pointer keeps the view alive if its own handler makes the window drop
// touchView_ (forgetTouchesIn). delivering_ tells forgetTouchesIn that the view is inside its
// handler.
void Window::deliverToView(const Touch& t) {
    if (viewCancelled_ || !touchView_) return;
    auto keep = touchView_;
    delivering_ = true;
    switch (t.phase) {
        case TouchPhase::Began:
            keep->touchesBegan(t);
            break;
        case TouchPhase::Moved:
            keep->touchesMoved(t);
            break;
        case TouchPhase::Ended:
            keep->touchesEnded(t);
            break;
        // Cancelled, and any other phase, arrives as touchesCancelled.
        default:
            keep->touchesCancelled(t);
            break;
    }
    delivering_ = false;
}

// viewCancelled_ is set before the call, so deliverToView and any re-entrant cancel do nothing
// more. touchView_ stays, so later phases still reach the recognizers.
void Window::cancelViewTouch() {
    if (viewCancelled_ || !touchView_) return;
    Touch t = touch_;
    t.phase = TouchPhase::Cancelled;
    auto keep = touchView_;
    viewCancelled_ = true;
    keep->touchesCancelled(t);
}

// Tap history (lastTap*) survives here, so the next Began can still count a double tap.
void Window::finishSequence() {
    for (auto& g : recognizers_) g->reset();
    recognizers_.clear();
    touchView_.reset();
    hitView_.reset();
    viewCancelled_ = false;
    scrollTookOver_ = false;
}

void Window::forgetTouchesIn(View* view) {
    // While the view is handling the touch itself (a button whose action closes its screen),
    // the sequence is simply dropped; otherwise the view hears that its touch is over.
    if (touchView_ && touchView_->isDescendantOfView(view)) {
        // Either way touchView_ is dropped, and the rest of the sequence reaches only the
        // recognizers.
        if (!delivering_) cancelViewTouch();
        touchView_.reset();
    }
}

void Window::ignoreTouchesUntil(double clockSeconds) {
    ignoreTouchesUntil_ = std::max(ignoreTouchesUntil_, clockSeconds);
}

bool Window::isIgnoringTouches() const {
    return Clock::now() < ignoreTouchesUntil_;
}

bool Window::sendTouch(TouchPhase phase, Point p) {
    const double now = Clock::now();
    // The recursive Cancelled ends any sequence still under way before the new press is refused.
    if (phase == TouchPhase::Began && now < ignoreTouchesUntil_) {
        // The whole sequence is dropped: its later phases find nothing under way.
        if (touchView_ || !recognizers_.empty())
            sendTouch(TouchPhase::Cancelled, touch_.windowLocation);
        return false;
    }
    if (phase == TouchPhase::Began) {
        if (touchView_ || !recognizers_.empty())
            sendTouch(TouchPhase::Cancelled, touch_.windowLocation);
        layoutIfNeeded();
        View* hit = hitTest(p);
        if (!hit) return false;
        // Locks a shared owner. If the hit view has none, touchView_ is null and only recognizers
        // follow the sequence.
        hitView_ = hit->weak_from_this().lock();
        touchView_ = hitView_;
        int taps = 1;
        // After a single tap (lastTapCount_ 1), a press 0.2 s later and 5 points from the lift
        // gives taps 2. A press 0.5 s later, or 12 points away, starts again at 1.
        if (lastTapTime_ >= 0 && now - lastTapTime_ <= kDoubleTapSeconds &&
            std::hypot(p.x - lastTapPoint_.x, p.y - lastTapPoint_.y) <= kTouchSlop)
            taps = lastTapCount_ + 1;
        touch_ = Touch{TouchPhase::Began, p, p, p, now, taps, hit, this};
        // Walks from the hit view outward, so inner recognizers come before outer ones. Disabled
        // recognizers, and those whose shouldReceiveTouch refuses, are left out.
        for (View* v = hit; v; v = v->superview()) {
            for (const auto& g : v->gestureRecognizers()) {
                if (!g->isEnabled()) continue;
                if (g->shouldReceiveTouch && !g->shouldReceiveTouch(*g, touch_)) continue;
                g->setTouchedView(hit);
                recognizers_.push_back(g);
            }
        }
        // Iterates over a copy, so a callback that ends the sequence and clears recognizers_
        // cannot break the loop.
        for (auto& g : std::vector(recognizers_)) g->touchesBegan(touch_);
        // A recognizer that already recognized at Began keeps the view from ever hearing of the
        // touch; no Cancelled is sent.
        if (recognizersCancelView()) viewCancelled_ = true;
        deliverToView(touch_);
        markDirty();
        return true;
    }

    // A later phase with nothing under way returns false: for example, its Began hit nothing or
    // was ignored.
    if (!touchView_ && recognizers_.empty()) return false;
    touch_.previousWindowLocation = touch_.windowLocation;
    touch_.windowLocation = p;
    touch_.timestamp = now;
    touch_.phase = phase;
    markDirty();

    // A copy, for the same reason as at Began.
    auto recognizers = recognizers_;
    switch (phase) {
        case TouchPhase::Moved: {
            for (auto& g : recognizers) g->touchesMoved(touch_);
            if (recognizersCancelView()) cancelViewTouch();
            // A drag inside a scroll view becomes the scroll view's.
            const Point tr{p.x - touch_.startWindowLocation.x, p.y - touch_.startWindowLocation.y};
            // Takeover happens once per sequence, when the distance from the start exceeds
            // kTouchSlop. A move of (6, 8) is exactly 10, so nothing happens; (9, 9) is about
            // 12.7, so the innermost scroll view whose canBeginDrag accepts the translation takes
            // over.
            if (!scrollTookOver_ && !viewCancelled_ && hitView_ &&
                std::hypot(tr.x, tr.y) > kTouchSlop) {
                for (View* v = hitView_.get(); v; v = v->superview()) {
                    auto* sv = dynamic_cast<ScrollView*>(v);
                    if (!sv || !sv->canBeginDrag(tr)) continue;
                    scrollTookOver_ = true;
                    // If the takeover view differs from the tracked view, that view gets Cancelled
                    // and the scroll view gets a Began at the start point. Clearing viewCancelled_
                    // lets deliverToView below send it the current Moved.
                    if (v != touchView_.get()) {
                        cancelViewTouch();
                        viewCancelled_ = false;
                        touchView_ = sv->weak_from_this().lock();
                        touch_.view = sv;
                        Touch began = touch_;
                        began.phase = TouchPhase::Began;
                        began.windowLocation = began.previousWindowLocation =
                            touch_.startWindowLocation;
                        touchView_->touchesBegan(began);
                    }
                    break;
                }
            }
            deliverToView(touch_);
            return true;
        }
        case TouchPhase::Ended: {
            for (auto& g : recognizers) g->touchesEnded(touch_);
            if (recognizersCancelView())
                cancelViewTouch();
            else
                deliverToView(touch_);
            // Every Ended updates the tap history, even after a long drag; a Cancelled never does.
            lastTapCount_ = touch_.tapCount;
            lastTapTime_ = now;
            lastTapPoint_ = p;
            finishSequence();
            return true;
        }
        case TouchPhase::Cancelled:
        default: {
            for (auto& g : recognizers) g->touchesCancelled(touch_);
            cancelViewTouch();
            finishSequence();
            return true;
        }
    }
}

bool Window::tap(Point p) {
    if (!sendTouch(TouchPhase::Began, p)) return false;
    sendTouch(TouchPhase::Ended, p);
    return true;
}

// steps is at least 1, and each move lands at fraction i/steps. From (0,0) to (100,0) with 4 steps
// gives 25, 50, 75 and 100, then Ended at 100. Nothing is sent when the press is refused.
void Window::drag(Point from, Point to, int steps) {
    if (!sendTouch(TouchPhase::Began, from)) return;
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        const double f = double(i) / steps;
        sendTouch(TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    sendTouch(TouchPhase::Ended, to);
}

// Unlike zoom and wheel scrolling, text and keys are delivered even while touches are ignored.
bool Window::sendText(const std::string& text) {
    if (!firstResponder_) return false;
    firstResponder_->insertText(text);
    markDirty();
    return true;
}

// A factor of zero or below is refused. Otherwise the hit view and then each superview is offered
// the zoom, with the point converted for it, until one accepts.
bool Window::sendZoom(Point windowPoint, double factor) {
    if (factor <= 0 || isIgnoringTouches()) return false;
    layoutIfNeeded();
    for (View* v = hitTest(windowPoint); v; v = v->superview()) {
        if (v->zoom(factor, v->convertPointFromView(windowPoint, nullptr))) {
            markDirty();
            return true;
        }
    }
    return false;
}

// Only ScrollView ancestors are offered the delta, and the first that scrolls ends the walk.
bool Window::sendScroll(Point windowPoint, Point delta) {
    if (isIgnoringTouches()) return false;
    layoutIfNeeded();
    for (View* v = hitTest(windowPoint); v; v = v->superview()) {
        auto* sv = dynamic_cast<ScrollView*>(v);
        if (sv && sv->scrollByWheel(delta)) {
            markDirty();
            return true;
        }
    }
    return false;
}

bool Window::sendKey(Key key) {
    if (!firstResponder_) return false;
    firstResponder_->keyPressed(key);
    markDirty();
    return true;
}

}  // namespace plat

/*
 * Implements the base view. Geometry is a frame in the superview's coordinates plus a bounds
 * origin. Each view owns its subviews through shared_ptr and points back to its superview with a
 * raw pointer, and the window is whatever window view sits at the root of that chain. Frame, alpha
 * and background changes are reported to the animation recorder before they take effect, and any
 * visual change marks the whole window dirty. Layout requests set flags that climb toward the
 * window, and layoutIfNeeded then walks down through the flagged views. Hit testing, point
 * conversion and the touch responder chain all follow the same superview links, and several
 * methods rely on views being owned by shared_ptr.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cstdlib>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Assert.h"
#include "platform/core/TypeName.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace plat {

// Returns the rect that content of natural size c takes inside bounds b. A zero or negative
// content size returns b unchanged.
Rect contentModeRect(ContentMode mode, const Rect& b, Size c) {
    if (c.width <= 0 || c.height <= 0) return b;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            const double sx = b.width() / c.width, sy = b.height() / c.height;
            // Example: b is 100 by 50 at the origin and c is 200 by 200, so sx is 0.5 and sy is
            // 0.25. Fit uses 0.25 and gives a 50 by 50 rect at x 25. Fill uses 0.5 and gives a 100
            // by 100 rect at y -25.
            const double s =
                mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const double w = c.width * s, h = c.height * s;
            return {b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h};
        }
        default:
            break;
    }
    // The remaining modes keep the natural size, start centred, then pin one or two edges. Center
    // and any unlisted mode stay centred.
    double x = b.x() + (b.width() - c.width) / 2;
    double y = b.y() + (b.height() - c.height) / 2;
    switch (mode) {
        case ContentMode::Top:
            y = b.y();
            break;
        case ContentMode::Bottom:
            y = b.maxY() - c.height;
            break;
        case ContentMode::Left:
            x = b.x();
            break;
        case ContentMode::Right:
            x = b.maxX() - c.width;
            break;
        case ContentMode::TopLeft:
            x = b.x();
            y = b.y();
            break;
        case ContentMode::TopRight:
            x = b.maxX() - c.width;
            y = b.y();
            break;
        case ContentMode::BottomLeft:
            x = b.x();
            y = b.maxY() - c.height;
            break;
        case ContentMode::BottomRight:
            x = b.maxX() - c.width;
            y = b.maxY() - c.height;
            break;
        default:
            break;
    }
    return {x, y, c.width, c.height};
}

View::View() : layer_(std::make_unique<Layer>(this)) {}

View::View(const Rect& frame) : frame_(frame), layer_(std::make_unique<Layer>(this)) {}

View::~View() {
    // Subviews held elsewhere can outlive this view, so their back pointers are cleared rather
    // than left pointing here. Recognizers are detached as well.
    for (auto& s : subviews_) s->superview_ = nullptr;
    for (auto& g : gestureRecognizers_) g->attachTo(nullptr);
}

std::string View::className() const {
    // Caches the demangled name per dynamic type. The six characters stripped below are the
    // namespace prefix.
    static std::unordered_map<std::type_index, std::string> cache;
    const std::type_index key(typeid(*this));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string name = typeName(typeid(*this));
    if (name.rfind("plat::", 0) == 0) name = name.substr(6);
    cache.emplace(key, name);
    return name;
}

// ---- Geometry ----------------------------------------------------------------------------

void View::setFrame(const Rect& frame) {
    // An unchanged frame records nothing and marks nothing dirty.
    if (frame == frame_) return;
    // Recorded before frame_ changes, so the recorder receives both the old and the new value.
    animation::detail::recordFrame(this, frame_, frame);
    const Size oldSize = frame_.size;
    frame_ = frame;
    // Autoresizing and layout follow only a change of size. A pure move only redraws.
    if (!(oldSize == frame.size)) {
        if (autoresizesSubviews_) applyAutoresizing(oldSize, frame.size);
        setNeedsLayout();
    }
    setNeedsDisplay();
}

void View::setBounds(const Rect& b) {
    const Point c = center();
    boundsOrigin_ = b.origin;
    // Keeps the center and takes the new size. Example: center (50, 50) and bounds 40 by 20 give
    // frame (30, 40, 40, 20). The bounds origin shifts the content, as hitTest and the conversions
    // below read it.
    setFrame(Rect(c.x - b.width() / 2, c.y - b.height() / 2, b.width(), b.height()));
    setNeedsDisplay();
}

void View::setCenter(Point c) {
    setFrame(
        Rect(c.x - frame_.width() / 2, c.y - frame_.height() / 2, frame_.width(), frame_.height()));
}

void View::setX(double v) {
    setFrame(Rect(v, frame_.y(), frame_.width(), frame_.height()));
}
void View::setY(double v) {
    setFrame(Rect(frame_.x(), v, frame_.width(), frame_.height()));
}
void View::setWidth(double v) {
    setFrame(Rect(frame_.x(), frame_.y(), v, frame_.height()));
}
void View::setHeight(double v) {
    setFrame(Rect(frame_.x(), frame_.y(), frame_.width(), v));
}
void View::setRight(double r) {
    // Keeps the width and moves the view so its right edge lands at r.
    setX(r - frame_.width());
}
void View::setBottom(double b) {
    setY(b - frame_.height());
}
void View::setOrigin(Point p) {
    setFrame(Rect(p, frame_.size));
}
void View::setSize(Size s) {
    setFrame(Rect(frame_.origin, s));
}
void View::setCenterX(double cx) {
    setX(cx - frame_.width() / 2);
}
void View::setCenterY(double cy) {
    setY(cy - frame_.height() / 2);
}

namespace {
// Shares the change of one axis among its flexible parts, in proportion to their sizes (evenly
// when they are all zero), as the platform does.
void resizeAxis(double delta, double& pos, double& len, double oldTotal, bool flexLead,
                bool flexLen, bool flexTrail) {
    // Example: delta 100, pos 10, len 50 and oldTotal 100, with all three parts flexible. The
    // parts 10, 50 and 40 sum to 100, so pos becomes 20 and len becomes 100. The trailing margin
    // grows from 40 to 80 as what is left of the new total. Negative parts count as zero.
    const int count = int(flexLead) + int(flexLen) + int(flexTrail);
    if (count == 0 || delta == 0) return;
    const double lead = pos, trail = oldTotal - pos - len;
    double sum = 0;
    if (flexLead) sum += std::max(0.0, lead);
    if (flexLen) sum += std::max(0.0, len);
    if (flexTrail) sum += std::max(0.0, trail);
    auto share = [&](bool flex, double part) {
        if (!flex) return 0.0;
        return sum > 0 ? delta * std::max(0.0, part) / sum : delta / count;
    };
    const double dLead = share(flexLead, lead), dLen = share(flexLen, len);
    pos += dLead;
    len += dLen;
}
}  // namespace

// Both axes of each subview's mask are applied. The subview's setFrame then cascades into its own
// subviews.
void View::applyAutoresizing(Size oldSize, Size newSize) {
    for (auto& sp : subviews_) {
        View& s = *sp;
        const unsigned m = s.autoresizingMask_;
        if (m == Autoresizing::None) continue;
        double x = s.frame_.x(), w = s.frame_.width(), y = s.frame_.y(), h = s.frame_.height();
        resizeAxis(newSize.width - oldSize.width, x, w, oldSize.width,
                   m & Autoresizing::FlexibleLeftMargin, m & Autoresizing::FlexibleWidth,
                   m & Autoresizing::FlexibleRightMargin);
        resizeAxis(newSize.height - oldSize.height, y, h, oldSize.height,
                   m & Autoresizing::FlexibleTopMargin, m & Autoresizing::FlexibleHeight,
                   m & Autoresizing::FlexibleBottomMargin);
        s.setFrame(Rect(x, y, w, h));
    }
}

// ---- Hierarchy ---------------------------------------------------------------------------

std::shared_ptr<View> View::superviewShared() const {
    // Requires the superview to be owned by a shared_ptr.
    return superview_ ? superview_->shared_from_this() : nullptr;
}

Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    // Only a root flagged as a window view counts, so a detached subtree has no window.
    return v->isWindowView_ ? static_cast<Window*>(const_cast<View*>(v)) : nullptr;
}

// Runs in pre-order, so a view hears of the move before its subviews do.
void View::notifyWillMoveToWindow(Window* w) {
    willMoveToWindow(w);
    for (auto& s : subviews_) s->notifyWillMoveToWindow(w);
}

void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    for (auto& s : subviews_) s->notifyDidMoveToWindow();
}

void View::addSubview(std::shared_ptr<View> view) {
    // insertSubview clamps an index past the end to the end, so the view becomes frontmost.
    insertSubview(std::move(view), subviews_.size() + 1);
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    TV_ASSERT(view, "View::addSubview: no view given");
    // A view cannot go inside itself or its own subtree.
    TV_ASSERT(!view || !isDescendantOfView(view.get()),
              "View::addSubview: a view cannot go inside itself or its own subviews");
    // isDescendantOfView(view) is true when view is this view or one of its ancestors. The check
    // repeats the assertion so that builds without assertions still refuse.
    if (!view || isDescendantOfView(view.get())) return;
    if (view->superview_ == this) {
        // Already here: move it to the requested place.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const std::size_t from = std::size_t(it - subviews_.begin());
        subviews_.erase(it);
        // Example: subviews A, B, C and addSubview(A) give index 4 and from 0. The erase leaves B,
        // C, the index drops to 3 and is clamped to 2, giving B, C, A.
        if (index > from) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
        setNeedsDisplay();
        return;
    }
    // Both windows are read before the view is detached, and the window hooks below fire only when
    // the two differ.
    Window* oldWindow = view->window();
    Window* newWindow = window();
    if (view->superview_) view->removeFromSuperview();
    // Hook order: willMoveToSuperview, willMoveToWindow, the insertion, didMoveToSuperview,
    // didMoveToWindow, then this view's didAddSubview.
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWillMoveToWindow(newWindow);
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
    view->superview_ = this;
    // Runs after superview_ is set, so pending layout flags reach the new ancestors and the new
    // window.
    if (view->needsLayout_ || view->descendantNeedsLayout_) view->markNeedsLayoutUp();
    view->didMoveToSuperview();
    if (oldWindow != newWindow) view->notifyDidMoveToWindow();
    didAddSubview(view.get());
    setNeedsDisplay();
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& s) { return s.get() == sibling; });
    // A sibling that is not a subview sends the view to the front.
    insertSubview(std::move(view), it == subviews_.end() ? subviews_.size() + 1
                                                         : std::size_t(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& s) { return s.get() == sibling; });
    insertSubview(std::move(view), it == subviews_.end() ? subviews_.size() + 1
                                                         : std::size_t(it - subviews_.begin()) + 1);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // The parent's subviews_ may hold the last strong reference, which the erase below drops. self
    // keeps the view alive through the later hooks; it stays null for a view not owned by a
    // shared_ptr.
    auto self = weak_from_this().lock();  // keep alive through the hooks
    Window* oldWindow = window();
    if (oldWindow) {
        View* fr = oldWindow->firstResponder();
        // Asks the focused view to resign first. If a first responder is still inside this subtree
        // after that, the focus is cleared directly.
        if (fr && fr->isDescendantOfView(this)) fr->resignFirstResponder();
        if (oldWindow->firstResponder() && oldWindow->firstResponder()->isDescendantOfView(this))
            oldWindow->setFirstResponder(nullptr);
        // Called while the view is still attached to the window.
        oldWindow->forgetTouchesIn(this);
    }
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(nullptr);
    auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                           [this](const auto& s) { return s.get() == this; });
    if (it != parent->subviews_.end()) parent->subviews_.erase(it);
    superview_ = nullptr;
    didMoveToSuperview();
    if (oldWindow) notifyDidMoveToWindow();
    parent->setNeedsDisplay();
}

void View::removeAllSubviews() {
    while (!subviews_.empty()) subviews_.back()->removeFromSuperview();
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& s) { return s.get() == view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    // The end of subviews_ is the front, because hitTest tries subviews from the end.
    subviews_.push_back(std::move(keep));
    setNeedsDisplay();
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& s) { return s.get() == view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), std::move(keep));
    setNeedsDisplay();
}

void View::exchangeSubviews(std::size_t i, std::size_t j) {
    TV_ASSERT(i < subviews_.size() && j < subviews_.size(),
              "View::exchangeSubviews: no subview at that index");
    // Out-of-range indices trip the assertion and otherwise do nothing.
    if (i < subviews_.size() && j < subviews_.size()) std::swap(subviews_[i], subviews_[j]);
}

bool View::isDescendantOfView(const View* view) const {
    // A view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}
void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}

std::shared_ptr<View> View::viewWithTag(std::int64_t tag) {
    // Searches depth-first with this view first, and the first match wins.
    if (tag_ == tag) return shared_from_this();
    for (auto& s : subviews_)
        if (auto found = s->viewWithTag(tag)) return found;
    return nullptr;
}

// ---- Appearance --------------------------------------------------------------------------

void View::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    setNeedsDisplay();
}

void View::setAlpha(double alpha) {
    // Example: 1.5 becomes 1, so a change is recorded only if alpha was below 1.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    animation::detail::recordAlpha(this, alpha_, alpha);
    alpha_ = alpha;
    setNeedsDisplay();
}

void View::setBackgroundColor(const Color& color) {
    if (color == backgroundColor_) return;
    animation::detail::recordColor(this, backgroundColor_, color);
    backgroundColor_ = color;
    setNeedsDisplay();
}

Color View::tintColor() const {
    // Uses the nearest non-clear tint up the chain. The fixed colour applies when no view sets
    // one.
    for (const View* v = this; v; v = v->superview_)
        if (!v->tintColor_.isClear()) return v->tintColor_;
    return Color::rgb(0, 122, 255);
}

void View::setTintColor(const Color& color) {
    tintColor_ = color;
    setNeedsDisplay();
}

void View::setNeedsDisplay() {
    // A view outside a window marks nothing. Otherwise the whole window is marked, not a rect.
    if (Window* w = window()) w->markDirty();
}

// ---- Layout ------------------------------------------------------------------------------

void View::layoutSubviews() {}

void View::markNeedsLayoutUp() {
    // Stops at the first ancestor already flagged, since its own ancestors were flagged when it
    // was.
    for (View* v = superview_; v && !v->descendantNeedsLayout_; v = v->superview_)
        v->descendantNeedsLayout_ = true;
    if (Window* w = window()) w->scheduleLayout();
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    // During this view's own layout pass the flag is only set, and the round loop in
    // layoutIfNeeded picks it up.
    if (!inLayout_) markNeedsLayoutUp();
}

void View::layoutIfNeeded() {
    if (!needsLayout_ && !descendantNeedsLayout_) return;
    auto self = weak_from_this().lock();  // a layout pass may remove this view
    // A layout may change state that asks for another (a button's insets set in a subclass's
    // layoutSubviews); a few rounds settle it.
    for (int round = 0; needsLayout_ && round < 4; ++round) {
        needsLayout_ = false;
        inLayout_ = true;
        if (viewController_) viewController_->viewWillLayoutSubviews();
        layoutSubviews();
        if (viewController_) viewController_->viewDidLayoutSubviews();
        inLayout_ = false;
    }
    // The flags are cleared after at most four rounds, even if layout keeps asking for more.
    needsLayout_ = false;
    descendantNeedsLayout_ = false;
    for (std::size_t i = 0; i < subviews_.size(); ++i) {
        // The copy keeps the child alive, and the index loop rereads the size on each pass, so a
        // layout that removes subviews does not break the iteration.
        auto child = subviews_[i];
        child->layoutIfNeeded();
    }
}

Size View::sizeThatFits(Size) const {
    // The default answer is the current size, so sizeToFit leaves a plain view unchanged.
    return frame_.size;
}

void View::sizeToFit() {
    setSize(sizeThatFits(frame_.size));
}

void View::drawContent(GraphicsContext&, const Rect&) {}

// ---- Hit-testing -------------------------------------------------------------------------

View* View::hitTest(Point p) {
    // A hidden, non-interactive or nearly transparent view hides its whole subtree from touches.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    if (!pointInside(p)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* s = it->get();
        // p is in this view's bounds coordinates. Subtracting the child's frame origin and adding
        // its bounds origin gives the point in the child's bounds coordinates.
        const Point q{p.x - s->frame_.origin.x + s->boundsOrigin_.x,
                      p.y - s->frame_.origin.y + s->boundsOrigin_.y};
        if (View* hit = s->hitTest(q)) return hit;
    }
    // No subview took the point, so this view does.
    return this;
}

bool View::pointInside(Point p) const {
    return bounds().contains(p);
}

namespace {
Point toRoot(const View* v, Point p) {
    // Adds frame origin minus bounds origin at each level up to the root. Example: point (5, 5) in
    // a view framed at (10, 20) inside an unscrolled root gives (15, 25).
    for (; v; v = v->superview()) {
        const Rect b = v->bounds();
        p.x += v->frame().x() - b.x();
        p.y += v->frame().y() - b.y();
    }
    return p;
}
Point fromRoot(const View* v, Point p) {
    if (!v) return p;
    // Converts into the superview first, then undoes this view's offset, the inverse of toRoot.
    p = fromRoot(v->superview(), p);
    const Rect b = v->bounds();
    return {p.x - v->frame().x() + b.x(), p.y - v->frame().y() + b.y()};
}
}  // namespace

Point View::convertPoint(Point p, const View* toView) const {
    // A null view means the root of the chain, which is the window's coordinates when the view is
    // in one.
    return fromRoot(toView, toRoot(this, p));
}

Point View::convertPointFromView(Point p, const View* fromView) const {
    return fromRoot(this, toRoot(fromView, p));
}

Rect View::convertRect(const Rect& r, const View* toView) const {
    // Only the origin is converted; the size is kept as is.
    return Rect(convertPoint(r.origin, toView), r.size);
}

Rect View::convertRectFromView(const Rect& r, const View* fromView) const {
    return Rect(convertPointFromView(r.origin, fromView), r.size);
}

Point Touch::locationInView(const View* v) const {
    return v ? v->convertPointFromView(windowLocation, nullptr) : windowLocation;
}

Point Touch::previousLocationInView(const View* v) const {
    return v ? v->convertPointFromView(previousWindowLocation, nullptr) : previousWindowLocation;
}

// ---- Responder chain ---------------------------------------------------------------------

void View::forwardTouch(const Touch& t) {
    // A view controller takes the touch and the chain ends there. Otherwise the touch goes to the
    // superview, and it stops at a root.
    if (viewController_) {
        switch (t.phase) {
            case TouchPhase::Began:
                viewController_->touchesBegan(t);
                return;
            case TouchPhase::Moved:
                viewController_->touchesMoved(t);
                return;
            case TouchPhase::Ended:
                viewController_->touchesEnded(t);
                return;
            // Stationary and Cancelled phases both arrive as touchesCancelled.
            default:
                viewController_->touchesCancelled(t);
                return;
        }
    }
    if (!superview_) return;
    switch (t.phase) {
        case TouchPhase::Began:
            superview_->touchesBegan(t);
            break;
        case TouchPhase::Moved:
            superview_->touchesMoved(t);
            break;
        case TouchPhase::Ended:
            superview_->touchesEnded(t);
            break;
        default:
            superview_->touchesCancelled(t);
            break;
    }
}

void View::touchesBegan(const Touch& t) {
    forwardTouch(t);
}
void View::touchesMoved(const Touch& t) {
    forwardTouch(t);
}
void View::touchesEnded(const Touch& t) {
    forwardTouch(t);
}
void View::touchesCancelled(const Touch& t) {
    forwardTouch(t);
}

bool View::becomeFirstResponder() {
    Window* w = window();
    if (!w || !canBecomeFirstResponder()) return false;
    View* current = w->firstResponder();
    if (current == this) return true;
    // A current responder that refuses to resign keeps the focus, and this view does not get it.
    if (current && !current->resignFirstResponder()) return false;
    w->setFirstResponder(this);
    return true;
}

bool View::resignFirstResponder() {
    Window* w = window();
    if (w && w->firstResponder() == this) w->setFirstResponder(nullptr);
    // The base view always lets go.
    return true;
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder() == this;
}

bool View::endEditing(bool force) {
    Window* w = window();
    if (!w) return true;
    View* fr = w->firstResponder();
    if (!fr || !fr->isDescendantOfView(this)) return true;
    const bool resigned = fr->resignFirstResponder();
    // force clears the focus even when the responder refused to resign.
    if (!resigned && force && w->firstResponder() == fr) w->setFirstResponder(nullptr);
    // True when no first responder remains inside this subtree.
    return w->firstResponder() == nullptr || !w->firstResponder()->isDescendantOfView(this);
}

void View::insertText(const std::string&) {}
void View::keyPressed(Key) {}

// ---- Gestures ----------------------------------------------------------------------------

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    // A recognizer attached to another view is taken off it and moved here.
    if (recognizer->view() && recognizer->view() != this)
        recognizer->view()->removeGestureRecognizer(recognizer.get());
    // Adding a recognizer already on this view does nothing.
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) !=
        gestureRecognizers_.end())
        return;
    recognizer->attachTo(this);
    gestureRecognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                           [&](const auto& g) { return g.get() == recognizer; });
    if (it == gestureRecognizers_.end()) return;
    (*it)->attachTo(nullptr);
    gestureRecognizers_.erase(it);
}

// By default every recognizer may begin.
bool View::gestureRecognizerShouldBegin(GestureRecognizer&) {
    return true;
}

}  // namespace plat

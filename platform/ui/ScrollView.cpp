/*
 * Scrolls by moving its bounds origin, which is the content offset, within limits set by the
 * content size and insets. A touch on the view itself sets tracking_; past one point of travel it
 * becomes a drag (dragging_) whose offset follows the finger, with rubber-banding past the limits.
 * On release the offset jumps at once to a clamped or paged target, and a run-loop timer
 * (settleTimer_) reports the end of deceleration kSettleSeconds later; a new touch or wheel turn
 * cancels it. Several methods keep a strong reference to the view for the span of their delegate
 * calls.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"

namespace plat {

ScrollView::ScrollView() {
    setClipsToBounds(true);
}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

ScrollView::~ScrollView() {
    // The timer's callback holds only a weak pointer, but cancelling stops it firing at all.
    if (settleTimer_) RunLoop::main().cancel(settleTimer_);
}

void ScrollView::setContentSize(Size size) {
    contentSize_ = size;
    setNeedsDisplay();
}

void ScrollView::setContentOffset(Point offset) {
    // Delegates hear scrollViewDidScroll only when the offset really changes.
    if (offset == contentOffset()) return;
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
    didScroll();
}

void ScrollView::didScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    const bool moved = !(offset == contentOffset());
    // The offset moves at once; animated only delays the end-of-animation callback, which is
    // skipped when nothing moved.
    setContentOffset(offset);
    if (!animated || !moved) return;
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().schedule(kSettleSeconds, [weak] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (self && self->delegate_) self->delegate_->scrollViewDidEndScrollingAnimation(*self);
    });
}

void ScrollView::scrollRectToVisible(const Rect& r, bool animated) {
    const Rect b = bounds();
    Point o = b.origin;
    // Moves only as far as needed: with bounds y 0 and height 500, a rect from 600 to 700 gives
    // offset y 200. When the rect begins before the visible area, its leading edge wins.
    if (r.x() < b.x())
        o.x = r.x();
    else if (r.maxX() > b.maxX())
        o.x = r.maxX() - b.width();
    if (r.y() < b.y())
        o.y = r.y();
    else if (r.maxY() > b.maxY())
        o.y = r.maxY() - b.height();
    setContentOffset(clampOffset(o), animated);
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    const Point mn = minimumContentOffset();
    // Never below the minimum, so content shorter than the view cannot scroll: content height 1000
    // in a 568-point view with no insets gives 432.
    return {std::max(mn.x, contentSize_.width + contentInset_.right - width()),
            std::max(mn.y, contentSize_.height + contentInset_.bottom - height())};
}

Point ScrollView::clampOffset(Point p) const {
    const Point mn = minimumContentOffset(), mx = maximumContentOffset();
    return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y)};
}

bool ScrollView::canBeginDrag(Point tr) const {
    if (!scrollEnabled_ || isHidden() || !isUserInteractionEnabled()) return false;
    const Point mn = minimumContentOffset(), mx = maximumContentOffset();
    const bool horizontal = mx.x > mn.x || alwaysBounceHorizontal_;
    const bool vertical = mx.y > mn.y || alwaysBounceVertical_;
    // The larger component of the translation picks the axis; a tie goes to horizontal.
    if (std::fabs(tr.x) >= std::fabs(tr.y)) return horizontal;
    return vertical;
}

bool ScrollView::scrollByWheel(Point delta) {
    // Refuses while a finger is tracking, so a wheel turn does not fight a drag.
    if (!scrollEnabled_ || isHidden() || !isUserInteractionEnabled() || tracking_) return false;
    const Point now = contentOffset();
    Point target = clampOffset({now.x + delta.x, now.y + delta.y});
    if (pagingEnabled_) {
        // One page in the turn's direction, from the page in view.
        auto page = [](double offset, double d, double size) {
            if (d == 0 || size <= 0) return offset;
            // One page from the nearest page, not from the raw offset: width 320, offset 330 and a
            // positive turn give round(1.03) + 1 = 2, so 640 before clamping.
            return (std::round(offset / size) + (d > 0 ? 1 : -1)) * size;
        };
        target = clampOffset({page(now.x, delta.x, width()), page(now.y, delta.y, height())});
    }
    if (target == now) return false;
    auto self = weak_from_this().lock();
    if (settleTimer_) {
        RunLoop::main().cancel(settleTimer_);
        settleTimer_ = 0;
        decelerating_ = false;
    }
    // The delegate hears the same start and end as a drag that needs no deceleration.
    if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
    setContentOffset(target);
    if (delegate_) delegate_->scrollViewDidEndDragging(*this, false);
    // A paged view has come to rest on its page, as after a swipe.
    if (pagingEnabled_ && delegate_) delegate_->scrollViewDidEndDecelerating(*this);
    return true;
}

void ScrollView::touchesBegan(const Touch& t) {
    // Touches of subviews passed up the responder chain are not drags of this view: the window
    // hands a drag over explicitly.
    if (!scrollEnabled_ || t.view != this) {
        View::touchesBegan(t);
        return;
    }
    tracking_ = true;
    dragging_ = false;
    if (settleTimer_) {
        // Catching the content while it settles stops the settling.
        RunLoop::main().cancel(settleTimer_);
        settleTimer_ = 0;
        decelerating_ = false;
    }
    dragStartOffset_ = contentOffset();
    dragStartTouch_ = t.windowLocation;
}

void ScrollView::touchesMoved(const Touch& t) {
    if (!tracking_) {
        View::touchesMoved(t);
        return;
    }
    auto self = weak_from_this().lock();
    const Point mn = minimumContentOffset(), mx = maximumContentOffset();
    const bool horizontal = mx.x > mn.x || alwaysBounceHorizontal_;
    const bool vertical = mx.y > mn.y || alwaysBounceVertical_;
    // An axis that cannot scroll contributes no travel, so the drag stays on the scrollable axis.
    double dx = horizontal ? t.windowLocation.x - dragStartTouch_.x : 0;
    double dy = vertical ? t.windowLocation.y - dragStartTouch_.y : 0;
    if (!dragging_) {
        if (std::hypot(dx, dy) < 1) return;
        dragging_ = true;
        if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
    }
    auto follow = [this](double start, double delta, double lo, double hi) {
        double v = start - delta;
        // Past a limit with bounces on, the offset moves half as far as the finger: limit 0, start
        // 0, finger down 40 gives -20.
        if (v < lo) v = bounces_ ? lo - (lo - v) / 2 : lo;
        if (v > hi) v = bounces_ ? hi + (v - hi) / 2 : hi;
        return v;
    };
    setContentOffset(
        {follow(dragStartOffset_.x, dx, mn.x, mx.x), follow(dragStartOffset_.y, dy, mn.y, mx.y)});
}

Point ScrollView::settleTarget() const {
    const Point o = contentOffset();
    if (!pagingEnabled_) return clampOffset(o);
    auto axis = [&](double start, double now, double page, double lo, double hi) {
        if (page <= 0 || hi <= lo) return std::clamp(now, lo, hi);
        const double startPage = std::round(start / page);
        const double moved = now - start;
        double target = std::round(now / page);
        // Travel of at least kPagingThreshold forces at least one page in that direction; the
        // clamp after keeps the target within one page of the start page.
        if (moved >= kPagingThreshold) target = std::max(target, startPage + 1);
        if (moved <= -kPagingThreshold) target = std::min(target, startPage - 1);
        target = std::clamp(target, startPage - 1, startPage + 1);
        return std::clamp(target * page, lo, hi);
    };
    const Point mn = minimumContentOffset(), mx = maximumContentOffset();
    return {axis(dragStartOffset_.x, o.x, width(), mn.x, mx.x),
            axis(dragStartOffset_.y, o.y, height(), mn.y, mx.y)};
}

void ScrollView::endDrag() {
    auto self = weak_from_this().lock();
    tracking_ = false;
    // A touch that never became a drag ends tracking without any delegate call.
    if (!dragging_) return;
    dragging_ = false;
    const Point target = settleTarget();
    // Deceleration is reported whenever paging is on or the offset lies outside its limits, as
    // after a bounce.
    const bool decelerate = pagingEnabled_ || !(target == contentOffset());
    if (delegate_) delegate_->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate) return;
    decelerating_ = true;
    if (delegate_) delegate_->scrollViewWillBeginDecelerating(*this);
    // The offset reaches its target at once; only scrollViewDidEndDecelerating waits for the
    // timer.
    setContentOffset(target);
    std::weak_ptr<View> weak = weak_from_this();
    settleTimer_ = RunLoop::main().schedule(kSettleSeconds, [weak] {
        auto sv = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!sv) return;
        sv->settleTimer_ = 0;
        sv->decelerating_ = false;
        if (sv->delegate_) sv->delegate_->scrollViewDidEndDecelerating(*sv);
    });
}

void ScrollView::touchesEnded(const Touch& t) {
    if (!tracking_) {
        View::touchesEnded(t);
        return;
    }
    endDrag();
}

void ScrollView::touchesCancelled(const Touch& t) {
    if (!tracking_) {
        View::touchesCancelled(t);
        return;
    }
    // A cancelled drag settles exactly as an ended one.
    endDrag();
}

}  // namespace plat

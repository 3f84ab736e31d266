/*
 * Implements the spinner and the registry of indicators kept per view. The shared LoadingOverlay
 * stores one entry per view: a weak pointer to the view, the view's address for lookups by
 * reference, and the indicator added to it as a subview. Every public call except hideAll prunes
 * stale entries first, so lookups never see a view that is gone or an indicator that was detached.
 * The indicator covers its view's bounds, and its layoutSubviews keeps the box centred.
 */
#include "platform/ui/LoadingOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/graphics/GraphicsContext.h"

namespace plat {

ActivityIndicatorView::ActivityIndicatorView() {
    // The wheel itself takes no touches.
    setUserInteractionEnabled(false);
}

void ActivityIndicatorView::drawContent(GraphicsContext& gc, const Rect& bounds) {
    constexpr int kSpokes = 12;
    const Point c = bounds.center();
    const double outer = std::min(bounds.width(), bounds.height()) / 2;
    const double inner = outer * 0.45;
    // One turn per second; the brightest spoke leads.
    const int lead = static_cast<int>(std::fmod(Clock::now(), 1.0) * kSpokes) % kSpokes;
    for (int i = 0; i < kSpokes; ++i) {
        // The quarter-turn offset makes spoke 0 point straight up.
        const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        // age counts spokes behind the lead, from 0 to 11. Alpha falls linearly from 1 at the lead
        // to 0.3 at age 11.
        const int age = (lead - i + kSpokes) % kSpokes;
        const double alpha = 1.0 - 0.7 * age / (kSpokes - 1);
        gc.drawLine(Point{c.x + inner * std::cos(angle), c.y + inner * std::sin(angle)},
                    Point{c.x + outer * std::cos(angle), c.y + outer * std::sin(angle)},
                    outer * 0.22, Color::white(alpha));
    }
}

LoadingIndicatorView::LoadingIndicatorView() {
    setBackgroundColor(Color::clear());
    setAccessibilityLabel("loading");
    box_ = std::make_shared<View>(Rect(0, 0, kBoxSize, kBoxSize));
    box_->setBackgroundColor(Color::black(0.8));
    box_->layer().setCornerRadius(10);
    // The box takes no touches itself.
    box_->setUserInteractionEnabled(false);
    wheel_ = std::make_shared<ActivityIndicatorView>();
    // 20 + 40 + 20 points centres the wheel in the 80-point box.
    wheel_->setFrame(Rect(20, 20, 40, 40));
    box_->addSubview(wheel_);
    addSubview(box_);
}

void LoadingIndicatorView::layoutSubviews() {
    box_->setCenter(bounds().center());
}

LoadingOverlay& LoadingOverlay::shared() {
    static LoadingOverlay overlay;
    return overlay;
}

void LoadingOverlay::prune() const {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) {
                                      auto v = e.view.lock();
                                      // An entry also goes when its indicator was removed from the
                                      // view, or moved elsewhere, by other code. This keeps the
                                      // registry matching what is on screen.
                                      return !v || e.indicator->superview() != v.get();
                                  }),
                   entries_.end());
}

std::shared_ptr<LoadingIndicatorView> LoadingOverlay::show(View& view) {
    prune();
    // Showing again over the same view reuses its indicator and only raises it above subviews
    // added since.
    if (auto existing = indicatorFor(view)) {
        view.bringSubviewToFront(existing.get());
        return existing;
    }
    auto indicator = std::make_shared<LoadingIndicatorView>();
    indicator->setFrame(view.bounds());
    // FlexibleSize keeps the cover matching the view's bounds when the view resizes.
    indicator->setAutoresizingMask(Autoresizing::FlexibleSize);
    view.addSubview(indicator);
    // The raw address is what hide and indicatorFor compare, so they work with a const reference.
    // A view not owned by a shared_ptr yields an empty weak pointer, and the next prune drops its
    // entry.
    entries_.push_back(Entry{view.weak_from_this(), &view, indicator});
    return indicator;
}

bool LoadingOverlay::hide(const View& view) {
    prune();
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.viewPtr == &view; });
    if (it == entries_.end()) return false;
    // Copied out before the erase, so the indicator stays alive through removeFromSuperview.
    auto indicator = it->indicator;
    entries_.erase(it);
    indicator->removeFromSuperview();
    return true;
}

bool LoadingOverlay::isShowing(const View& view) const {
    return indicatorFor(view) != nullptr;
}

std::shared_ptr<LoadingIndicatorView> LoadingOverlay::indicatorFor(const View& view) const {
    prune();
    for (const auto& e : entries_)
        if (e.viewPtr == &view) return e.indicator;
    return nullptr;
}

std::size_t LoadingOverlay::count() const {
    prune();
    return entries_.size();
}

void LoadingOverlay::relayoutAll() {
    prune();
    for (const auto& e : entries_) {
        if (auto v = e.view.lock()) {
            e.indicator->setFrame(v->bounds());
            // Raised again so that subviews added after show stay under the cover.
            v->bringSubviewToFront(e.indicator.get());
        }
    }
}

void LoadingOverlay::hideAll() {
    // Entries are moved out first so the list is already empty while views are detached. clear()
    // puts the moved-from vector in a known empty state.
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& e : entries) e.indicator->removeFromSuperview();
}

}  // namespace plat

/*
 * Builds and places toast boxes. ToastView sizes a multi-line label to a width limit and wraps it
 * in padding. The shared ToastPresenter adds each box to a window's overlay, keeps a strong
 * reference in toasts_, and schedules a run-loop timer that fades the box and then removes it. The
 * timer and the fade completion hold only weak references, so they never keep alive a box the
 * caller and toasts_ have let go. The completion also drops the box from toasts_.
 */
#include "platform/ui/Toast.h"

#include <algorithm>

#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

namespace plat {

ToastView::ToastView(const std::string& text, double maxWidth) {
    setBackgroundColor(Color::black(0.8));
    layer().setCornerRadius(kCornerRadius);
    setClipsToBounds(true);
    // hitTest skips the box and its label, so touches reach whatever lies beneath it.
    setUserInteractionEnabled(false);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::systemFont(kFontSize));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    label_->setNumberOfLines(0);
    label_->setText(text);
    // Example: maxWidth 300 gives a text width of 280. A label that fits in 120 by 17 points then
    // makes a 140 by 37 box. The floor of 1 keeps the width positive for very narrow windows.
    const double textWidth = std::max(1.0, maxWidth - 2 * kPadding);
    Size size = label_->sizeThatFits(Size{textWidth, 0});
    size.width = std::min(size.width, textWidth);
    label_->setFrame(Rect(kPadding, kPadding, size.width, size.height));
    addSubview(label_);
    setFrame(Rect(0, 0, size.width + 2 * kPadding, size.height + 2 * kPadding));
}

ToastPresenter& ToastPresenter::shared() {
    static ToastPresenter presenter;
    return presenter;
}

std::shared_ptr<ToastView> ToastPresenter::show(Window* window, const std::string& text,
                                                double duration, ToastPosition position) {
    if (!window || text.empty()) return nullptr;
    const Rect bounds = window->bounds();
    // Leaves 20 points of margin on each side of the window.
    auto toast = std::make_shared<ToastView>(text, bounds.width() - 40);
    double centerY = bounds.height() / 2;
    if (position == ToastPosition::Bottom)
        centerY = bounds.height() - kBottomMargin - toast->height() / 2;
    else if (position == ToastPosition::Top)
        centerY = 64 + 20 + toast->height() / 2;
    toast->setCenter(Point{bounds.width() / 2, centerY});
    window->overlay().addSubview(toast);
    toasts_.push_back(toast);

    std::weak_ptr<ToastView> weak = toast;
    // A negative duration is clamped to 0, so the fade is scheduled at once.
    RunLoop::main().schedule(std::max(0.0, duration), [this, weak] {
        auto t = weak.lock();
        // A box with no superview was already removed, by hideAll or otherwise, so there is
        // nothing to fade.
        if (!t || !t->superview()) return;
        View::animate(
            kFadeSeconds, [t] { t->setAlpha(0); },
            [this, weak](bool) {
                if (auto t2 = weak.lock()) {
                    t2->removeFromSuperview();
                    // Drops the presenter's reference. If hideAll ran first, it already cleared
                    // the list.
                    remove(t2.get());
                }
            });
    });
    return toast;
}

std::vector<std::shared_ptr<ToastView>> ToastPresenter::visibleToasts() const {
    std::vector<std::shared_ptr<ToastView>> out;
    // The result keeps the order of toasts_, which is the order of show calls.
    for (const auto& t : toasts_)
        if (t->superview()) out.push_back(t);
    return out;
}

void ToastPresenter::hideAll() {
    for (const auto& t : toasts_) t->removeFromSuperview();
    toasts_.clear();
}

void ToastPresenter::remove(const ToastView* toast) {
    toasts_.erase(std::remove_if(toasts_.begin(), toasts_.end(),
                                 [toast](const auto& t) { return t.get() == toast; }),
                  toasts_.end());
}

}  // namespace plat

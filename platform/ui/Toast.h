#pragma once
// The toast presenter: a short text in a dark rounded box on the key window for a given time.
// The box sits in the window's overlay, so it stays above the screens and lets touches through
// around it. Toasts are not queued: a second toast while one is on screen is shown at once, on
// top. Time runs on the Clock (run-loop timers), so tests advance the manual clock; when the time
// is up the box fades out over kFadeSeconds and is removed.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace plat {

class Window;

enum class ToastPosition { Top, Center, Bottom };

// The box: a label inside a rounded, translucent black view.
class ToastView : public View {
  public:
    static constexpr double kPadding = 10;
    static constexpr double kCornerRadius = 5;
    static constexpr double kFontSize = 14;

    explicit ToastView(const std::string& text, double maxWidth);
    const std::string& text() const { return label_->text(); }
    Label& label() { return *label_; }

  private:
    std::shared_ptr<Label> label_;
};

class ToastPresenter {
  public:
    static constexpr double kFadeSeconds = 0.2;
    static constexpr double kBottomMargin = 60;  // from the window's bottom edge to the box

    static ToastPresenter& shared();

    // Shows text in window's overlay at the position for duration seconds; returns the box
    // (null when there is no window or the text is empty).
    std::shared_ptr<ToastView> show(Window* window, const std::string& text, double duration,
                                    ToastPosition position = ToastPosition::Bottom);
    // Toasts on screen, oldest first (including one fading out).
    std::vector<std::shared_ptr<ToastView>> visibleToasts() const;
    // Removes every toast at once.
    void hideAll();

  private:
    ToastPresenter() = default;
    void remove(const ToastView* toast);
    std::vector<std::shared_ptr<ToastView>> toasts_;
};

}  // namespace plat

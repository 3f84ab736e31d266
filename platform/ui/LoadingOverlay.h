#pragma once
// The loading overlay: a spinner in a dark rounded box over a view while work for that view runs.
//
// Indicators are kept per view: showing over a view that already has one keeps that one, and
// hiding the indicator of a view removes exactly that view's indicator, whatever was shown over
// other views since. So a screen can never leave another screen's spinner on for good, nor take
// it away. An indicator is a subview covering its view's bounds; it swallows touches to the view
// while it is there. A view that goes away takes its indicator with it.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace plat {

// The spinning wheel: twelve spokes, drawn at the phase of the Clock.
class ActivityIndicatorView : public View {
  public:
    ActivityIndicatorView();
    void drawContent(GraphicsContext& gc, const Rect& bounds) override;
};

// The cover over a view: clear, full size, with the box and wheel in its centre.
class LoadingIndicatorView : public View {
  public:
    static constexpr double kBoxSize = 80;
    LoadingIndicatorView();
    void layoutSubviews() override;
    View& box() { return *box_; }

  private:
    std::shared_ptr<View> box_;
    std::shared_ptr<ActivityIndicatorView> wheel_;
};

class LoadingOverlay {
  public:
    static LoadingOverlay& shared();

    // Shows an indicator over the view at once (no-op when it has one); returns it.
    std::shared_ptr<LoadingIndicatorView> show(View& view);
    // Removes the view's indicator; false when it had none.
    bool hide(const View& view);
    bool isShowing(const View& view) const;
    // The view's indicator, or null.
    std::shared_ptr<LoadingIndicatorView> indicatorFor(const View& view) const;
    // Indicators on screen (views that went away are forgotten).
    std::size_t count() const;
    // Lays every indicator out again over its view's current bounds.
    void relayoutAll();
    // Removes every indicator.
    void hideAll();

  private:
    LoadingOverlay() = default;
    void prune() const;
    struct Entry {
        std::weak_ptr<View> view;
        const View* viewPtr;
        std::shared_ptr<LoadingIndicatorView> indicator;
    };
    mutable std::vector<Entry> entries_;
};

}  // namespace plat

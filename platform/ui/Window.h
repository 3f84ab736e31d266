#pragma once
// The window: the root of everything on screen and the single entry of touches and keys.
//
// Touches: sendTouch(phase, point) is all a mouse, a script or a test uses. At touch-down the
// window lays itself out and hit-tests; the recognisers of the touched view and its ancestors see
// each event first, then the touched view (which passes what it does not handle up the
// responder chain). A recogniser that recognises cancels the view's touch. When the finger moves
// more than 10 points inside a scroll view that can scroll that way, the scroll view takes the
// touch over (the touched view gets touchesCancelled), as a pan on the platform would.
//
// While a navigation push or pop is under way, new touches are ignored (ignoreTouchesUntil), so a
// quick second tap cannot land on the screen sliding in.
//
// The overlay is a full-window view kept above every other subview, for toasts, alerts, sheets
// and the keyboard; where it has no subview of its own it lets touches through.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace plat {

class ViewController;

class Window : public View {
  public:
    static constexpr double kTouchSlop = 10;  // movement before a scroll view takes a touch

    Window();  // the main screen's bounds
    explicit Window(const Rect& frame);
    ~Window() override;

    // The key window (the one makeKeyAndVisible was last called on), or null.
    static Window* keyWindow();
    void makeKeyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }
    bool isVisible() const { return visible_; }

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    // Its view fills the window below the overlay; appearance calls follow when visible.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    View& overlay() { return *overlay_; }
    std::shared_ptr<View> overlayView() const { return overlay_; }

    // ---- Input -----------------------------------------------------------------------------
    // Returns whether a view took the touch (began) or a sequence is under way (others).
    bool sendTouch(TouchPhase phase, Point windowPoint);
    // A whole tap at p; true when something was hit.
    bool tap(Point p);
    // Touch down at from, move in steps to to, lift.
    void drag(Point from, Point to, int steps = 10);
    bool isTracking() const { return static_cast<bool>(touchView_); }

    // New touches are ignored until the clock reaches the given moment, as while a screen
    // slides in or out on the phone; a sequence already under way goes on. Extends an earlier
    // moment, never shortens it.
    void ignoreTouchesUntil(double clockSeconds);
    // The moment new touches are taken again (in the past when they are taken now).
    double touchesIgnoredUntil() const { return ignoreTouchesUntil_; }
    bool isIgnoringTouches() const;
    // A wheel turn or pinch at a window point: offered to the view hit there, then to its
    // superviews (View::zoom); true when one zoomed.
    bool sendZoom(Point windowPoint, double factor);
    // A wheel turn over windowPoint: the innermost scroll view there that can still move that
    // way scrolls by delta points (ScrollView::scrollByWheel); true when one did.
    bool sendScroll(Point windowPoint, Point delta);
    // Typing and keys go to the first responder; false when there is none.
    bool sendText(const std::string& text);
    bool sendKey(Key key);

    View* firstResponder() const { return firstResponder_; }
    void setFirstResponder(View* view) { firstResponder_ = view; }

    // ---- Housekeeping (views call these) ---------------------------------------------------
    // Lays out on the next run-loop pass.
    void scheduleLayout();
    void markDirty() { ++changeCount_; }
    // Grows with every visible change; a drawing window redraws when it moved.
    std::uint64_t changeCount() const { return changeCount_; }
    // A view leaving the tree stops receiving the touch it was tracking.
    void forgetTouchesIn(View* view);

    void didAddSubview(View* subview) override;

  private:
    void init();
    void finishSequence();
    void deliverToView(const Touch& t);
    void cancelViewTouch();
    bool recognizersCancelView() const;

    std::shared_ptr<ViewController> root_;
    std::shared_ptr<View> overlay_;
    View* firstResponder_ = nullptr;
    bool visible_ = false;
    bool layoutPosted_ = false;
    std::uint64_t changeCount_ = 1;

    // The touch sequence under way.
    std::shared_ptr<View> touchView_;  // hit view, or the scroll view that took over
    std::shared_ptr<View> hitView_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    Touch touch_;
    bool viewCancelled_ = false;
    bool delivering_ = false;
    bool scrollTookOver_ = false;
    double lastTapTime_ = -1;
    double ignoreTouchesUntil_ = -1;
    Point lastTapPoint_;
    int lastTapCount_ = 0;
};

}  // namespace plat

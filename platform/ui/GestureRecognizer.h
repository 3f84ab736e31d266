#pragma once
// Gesture recognisers attached to views. The window shows every touch to the recognisers of the
// touched view and its ancestors before the view itself; when one recognises its gesture and
// cancelsTouchesInView is on (the default), the view gets touchesCancelled instead of the rest of
// the sequence (a tap recogniser: instead of touchesEnded).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/ui/Touch.h"

namespace plat {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Action = std::function<void(GestureRecognizer&)>;
    using Token = std::uint64_t;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // Actions run when the gesture begins, changes or is recognised (discrete gestures: once).
    Token addTarget(Action action);
    void removeTarget(Token token);
    void removeAllTargets();

    View* view() const { return view_; }
    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    // Where the gesture's touch is, in v's coordinates (null: the window's).
    Point locationInView(const View* v) const;

    // Delegate hooks (each optional).
    std::function<bool(GestureRecognizer&, const Touch&)> shouldReceiveTouch;
    std::function<bool(GestureRecognizer&)> shouldBegin;

    // ---- Called by the window --------------------------------------------------------------
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // Back to Possible after a touch sequence.
    virtual void reset();
    // The view that was hit at touch-down (asked gestureRecognizerShouldBegin).
    void setTouchedView(View* v) { touchedView_ = v; }
    bool hasRecognized() const {
        return state_ == GestureState::Began || state_ == GestureState::Changed ||
               state_ == GestureState::Ended;
    }

  protected:
    // Moves the state; leaving Possible for Began/Ended asks shouldBegin and the touched view
    // first (a refusal fails the gesture); Began, Changed and Ended run the actions.
    void setState(GestureState state);
    Touch lastTouch_;

  private:
    friend class View;
    void attachTo(View* v) { view_ = v; }

    View* view_ = nullptr;
    View* touchedView_ = nullptr;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    Token nextToken_ = 1;
    std::vector<std::pair<Token, Action>> actions_;
};

}  // namespace plat

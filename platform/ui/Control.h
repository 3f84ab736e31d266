#pragma once
// A view that turns touches into control events (touch-down, touch-up-inside, value changed...)
// and runs the callbacks registered for them. Touch tracking: touch-down highlights; while the
// finger moves the control is highlighted exactly when the finger is within the control's
// bounds grown by kTouchSlop points on each side; lifting inside that area sends touch-up-inside,
// elsewhere touch-up-outside. A disabled control passes touches on to its superview.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace plat {

// Control states (bit set); Normal is 0.
struct ControlState {
    static constexpr unsigned Normal = 0;
    static constexpr unsigned Highlighted = 1u << 0;
    static constexpr unsigned Disabled = 1u << 1;
    static constexpr unsigned Selected = 1u << 2;
};

// Control events (bit set).
struct ControlEvent {
    static constexpr std::uint32_t TouchDown = 1u << 0;
    static constexpr std::uint32_t TouchDownRepeat = 1u << 1;
    static constexpr std::uint32_t TouchDragInside = 1u << 2;
    static constexpr std::uint32_t TouchDragOutside = 1u << 3;
    static constexpr std::uint32_t TouchDragEnter = 1u << 4;
    static constexpr std::uint32_t TouchDragExit = 1u << 5;
    static constexpr std::uint32_t TouchUpInside = 1u << 6;
    static constexpr std::uint32_t TouchUpOutside = 1u << 7;
    static constexpr std::uint32_t TouchCancel = 1u << 8;
    static constexpr std::uint32_t ValueChanged = 1u << 12;
    static constexpr std::uint32_t EditingDidBegin = 1u << 16;
    static constexpr std::uint32_t EditingChanged = 1u << 17;
    static constexpr std::uint32_t EditingDidEnd = 1u << 18;
    static constexpr std::uint32_t EditingDidEndOnExit = 1u << 19;
    static constexpr std::uint32_t AllTouchEvents = 0x00000FFFu;
    static constexpr std::uint32_t AllEditingEvents = 0x000F0000u;
    static constexpr std::uint32_t AllEvents = 0xFFFFFFFFu;
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
  public:
    using Action = std::function<void(Control&)>;
    using Token = std::uint64_t;
    static constexpr double kTouchSlop = 20;

    Control();
    explicit Control(const Rect& frame);

    // ---- State -----------------------------------------------------------------------------
    unsigned state() const;
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    // ---- Targets ---------------------------------------------------------------------------
    // Runs action for every event in events; actions run in the order they were added.
    Token addTarget(std::uint32_t events, Action action);
    void removeTarget(Token token);
    // Removes the actions for any of the events (all: AllEvents).
    void removeTargets(std::uint32_t events = ControlEvent::AllEvents);
    std::uint32_t allControlEvents() const;
    std::size_t targetCount() const { return targets_.size(); }
    // Runs the actions registered for any of the events.
    virtual void sendActionsForControlEvents(std::uint32_t events);

    // ---- Touches ---------------------------------------------------------------------------
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    // Tap recognisers of ancestors do not take a tap from a control.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

  protected:
    // Called when enabled/selected/highlighted changed (subclasses refresh their look).
    virtual void stateDidChange();
    bool isInsideWithSlop(Point p) const;

  private:
    struct Target {
        Token token;
        std::uint32_t events;
        Action action;
    };
    std::vector<Target> targets_;
    Token nextToken_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace plat

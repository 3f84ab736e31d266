/*
 * Folds the enabled, selected and highlighted flags into a state bit set, keeps a list of
 * event-masked callbacks, and turns touches into control events. touchesBegan starts tracking,
 * touchesMoved updates the highlight and whether the finger is inside, and touchesEnded and
 * touchesCancelled stop tracking; each reports through sendActionsForControlEvents. A flag setter
 * calls stateDidChange only when the value actually changes.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace plat {

Control::Control() = default;
Control::Control(const Rect& frame) : View(frame) {}

// Example: highlighted and selected gives 1|4 = 5; an enabled, idle control gives 0 (Normal).
unsigned Control::state() const {
    unsigned s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        // A control disabled under the finger stops tracking it: nothing more is sent.
        highlighted_ = false;
        tracking_ = false;
        touchInside_ = false;
    }
    // Runs once even when disabling also cleared the highlight, because that flag was written
    // directly, not through setHighlighted.
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
}

void Control::stateDidChange() {
    setNeedsDisplay();
}

// An empty action or zero events stores nothing and returns 0; issued tokens count up from 1.
Control::Token Control::addTarget(std::uint32_t events, Action action) {
    if (!action || events == 0) return 0;
    const Token t = nextToken_++;
    targets_.push_back({t, events, std::move(action)});
    return t;
}

void Control::removeTarget(Token token) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](const Target& t) { return t.token == token; }),
                   targets_.end());
}

// Strips the bits from each target, then drops targets left with none: a target for
// TouchDown|TouchUpInside survives removeTargets(TouchDown), registered for TouchUpInside only.
void Control::removeTargets(std::uint32_t events) {
    for (auto& t : targets_) t.events &= ~events;
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [](const Target& t) { return t.events == 0; }),
                   targets_.end());
}

std::uint32_t Control::allControlEvents() const {
    std::uint32_t all = 0;
    for (const auto& t : targets_) all |= t.events;
    return all;
}

void Control::sendActionsForControlEvents(std::uint32_t events) {
    // An action may close the screen that owns this control, or change the targets.
    auto self = weak_from_this().lock();
    // Matching actions are copied before any runs, so actions that add or remove targets do not
    // disturb this call, and a target matching several of the events runs once.
    std::vector<Action> run;
    for (const auto& t : targets_)
        if (t.events & events) run.push_back(t.action);
    for (auto& fn : run) fn(*this);
}

// Example: bounds 0,0,100,44 grow to origin -20,-20 with size 140x84, so a finger at x 110 still
// counts as inside.
bool Control::isInsideWithSlop(Point p) const {
    const Rect b = bounds();
    return Rect(b.x() - kTouchSlop, b.y() - kTouchSlop, b.width() + 2 * kTouchSlop,
                b.height() + 2 * kTouchSlop)
        .contains(p);
}

void Control::touchesBegan(const Touch& touch) {
    if (!enabled_) {
        View::touchesBegan(touch);
        return;
    }
    auto self = weak_from_this().lock();
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    std::uint32_t events = ControlEvent::TouchDown;
    if (touch.tapCount > 1) events |= ControlEvent::TouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const Touch& touch) {
    if (!tracking_) {
        View::touchesMoved(touch);
        return;
    }
    auto self = weak_from_this().lock();
    const bool inside = isInsideWithSlop(touch.locationInView(this));
    std::uint32_t events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    // Enter or exit is added only on the move that crosses the edge; later moves on the same side
    // send just the drag-inside or drag-outside bit.
    if (inside != touchInside_)
        events |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    touchInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const Touch& touch) {
    if (!tracking_) {
        View::touchesEnded(touch);
        return;
    }
    auto self = weak_from_this().lock();
    const bool inside = isInsideWithSlop(touch.locationInView(this));
    // Tracking ends before the callbacks run, so an action sees a control that is no longer
    // tracking.
    tracking_ = false;
    touchInside_ = inside;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside
                                       : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touch& touch) {
    if (!tracking_) {
        View::touchesCancelled(touch);
        return;
    }
    auto self = weak_from_this().lock();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

// Refuses only tap recognisers attached to another view while this control has targets; its own
// recognisers and recognisers of other kinds always begin.
bool Control::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (recognizer.view() != this && dynamic_cast<TapGestureRecognizer*>(&recognizer) &&
        allControlEvents() != 0)
        return false;
    return true;
}

}  // namespace plat

/*
 * Keeps a recogniser's actions under tokens in the order added, records the latest touch for
 * locationInView, and runs every action when the state becomes Began, Changed or Ended. The move
 * out of Possible to Began or Ended first asks the shouldBegin callback and the touched view, and
 * fails the recogniser if either refuses. TapGestureRecognizer fails on too much movement or too
 * few taps, and otherwise ends on touch-up.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

namespace plat {

// An empty action registers nothing.
GestureRecognizer::GestureRecognizer(Action action) {
    addTarget(std::move(action));
}

GestureRecognizer::Token GestureRecognizer::addTarget(Action action) {
    if (!action) return 0;
    const Token t = nextToken_++;
    actions_.emplace_back(t, std::move(action));
    return t;
}

void GestureRecognizer::removeTarget(Token token) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                  [&](const auto& p) { return p.first == token; }),
                   actions_.end());
}

void GestureRecognizer::removeAllTargets() {
    actions_.clear();
}

Point GestureRecognizer::locationInView(const View* v) const {
    return lastTouch_.locationInView(v);
}

void GestureRecognizer::touchesBegan(const Touch& t) {
    lastTouch_ = t;
}
void GestureRecognizer::touchesMoved(const Touch& t) {
    lastTouch_ = t;
}
void GestureRecognizer::touchesEnded(const Touch& t) {
    lastTouch_ = t;
}
void GestureRecognizer::touchesCancelled(const Touch& t) {
    lastTouch_ = t;
    // Moves to Cancelled only when hasRecognized() holds and the state is not already Ended.
    if (hasRecognized() && state_ != GestureState::Ended) setState(GestureState::Cancelled);
}

void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
    // Clearing touchedView_ stops a previous gesture's view from vetoing the next one.
    touchedView_ = nullptr;
}

void GestureRecognizer::setState(GestureState state) {
    // Only leaving Possible for Began or Ended is checked; other transitions are stored as given,
    // so a refusal fails the recogniser before any action runs.
    if (state_ == GestureState::Possible &&
        (state == GestureState::Began || state == GestureState::Ended)) {
        if ((shouldBegin && !shouldBegin(*this)) ||
            (touchedView_ && !touchedView_->gestureRecognizerShouldBegin(*this))) {
            state_ = GestureState::Failed;
            return;
        }
    }
    state_ = state;
    if (state == GestureState::Began || state == GestureState::Changed ||
        state == GestureState::Ended) {
        auto self = weak_from_this().lock();
        auto actions = actions_;  // an action may remove targets
        for (auto& [token, fn] : actions)
            if (fn) fn(*this);
    }
}

void TapGestureRecognizer::touchesBegan(const Touch& t) {
    GestureRecognizer::touchesBegan(t);
}

void TapGestureRecognizer::touchesMoved(const Touch& t) {
    GestureRecognizer::touchesMoved(t);
    const double dx = t.windowLocation.x - t.startWindowLocation.x;
    const double dy = t.windowLocation.y - t.startWindowLocation.y;
    // Distance is measured from the touch's start: dx 3 and dy 4 give 5, which is compared with
    // kAllowableMovement.
    if (state() == GestureState::Possible && std::hypot(dx, dy) > kAllowableMovement)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const Touch& t) {
    GestureRecognizer::touchesEnded(t);
    if (state() != GestureState::Possible) return;
    // More taps than required still end it, so a double tap satisfies a one-tap recogniser.
    if (t.tapCount >= numberOfTapsRequired())
        setState(GestureState::Ended);
    else
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesCancelled(const Touch& t) {
    GestureRecognizer::touchesCancelled(t);
    if (state() == GestureState::Possible) setState(GestureState::Failed);
}

}  // namespace plat

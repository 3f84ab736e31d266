/*
 * Draws a fixed-size switch as a rounded track with a round thumb. The state changes only through
 * setOn, which sends no event, or through a tap in touchesEnded, which flips it and sends
 * ValueChanged; every change to the state or a colour asks for a redraw.
 */
#include "platform/ui/Switch.h"

#include "platform/graphics/GraphicsContext.h"

namespace plat {

Switch::Switch() : Control(Rect(0, 0, kWidth, kHeight)) {}
// Only the origin of the given frame is kept.
Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, Size{kWidth, kHeight})) {}

void Switch::setOn(bool on, bool animated) {
    (void)animated;  // the thumb jumps; screenshots show the end state either way
    // Setting the current value returns early and skips the redraw.
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(const Color& c) {
    onTint_ = c;
    setNeedsDisplay();
}
void Switch::setThumbTintColor(const Color& c) {
    thumbTint_ = c;
    setNeedsDisplay();
}

void Switch::setFrame(const Rect& frame) {
    // The platform's switch keeps its own size whatever frame it is given.
    Control::setFrame(Rect(frame.origin, Size{kWidth, kHeight}));
}

Size Switch::sizeThatFits(Size) const {
    return Size{kWidth, kHeight};
}

void Switch::touchesEnded(const Touch& touch) {
    // Keeps the switch alive while action handlers run.
    auto keep = weak_from_this().lock();
    const bool inside = isInsideWithSlop(touch.locationInView(this));
    Control::touchesEnded(touch);
    // A touch released outside the slop area, or on a disabled switch, does not flip it.
    if (!inside || !isEnabled()) return;
    on_ = !on_;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::drawContent(GraphicsContext& gc, const Rect& b) {
    const double r = b.height() / 2;
    if (on_) {
        gc.fillRoundedRect(b, r, onTint_);
    } else {
        gc.fillRoundedRect(b, r, Color::rgb(229, 229, 229));
        // When off, the track is a light grey ring 1.5 points thick around a white inside.
        gc.fillRoundedRect(b.insetBy(1.5, 1.5), r - 1.5, Color::white());
    }
    const double d = b.height() - 4;
    // The thumb is height minus 4, so 27 for a height of 31, inset by 2. When on, it starts at x
    // 51 − 2 − 27 = 22.
    const Rect thumb(on_ ? b.maxX() - 2 - d : b.x() + 2, b.y() + 2, d, d);
    gc.drawShadow(thumb, d / 2, Color::black(0.25), Size{0, 2}, 2);
    gc.fillEllipse(thumb, isEnabled() ? thumbTint_ : Color::rgb(240, 240, 240));
}

}  // namespace plat

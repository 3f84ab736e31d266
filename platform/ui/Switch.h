#pragma once
// An on/off switch, always 51 x 31 points. A tap (touch-up inside) flips it and sends
// ValueChanged; setOn from the program sends nothing.
#include "platform/ui/Control.h"

namespace plat {

class Switch : public Control {
  public:
    static constexpr double kWidth = 51;
    static constexpr double kHeight = 31;

    Switch();
    explicit Switch(const Rect& frame);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    Color onTintColor() const { return onTint_; }
    void setOnTintColor(const Color& c);
    Color thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const Color& c);

    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override;
    void touchesEnded(const Touch& touch) override;
    void drawContent(GraphicsContext& gc, const Rect& bounds) override;

  private:
    bool on_ = false;
    Color onTint_ = Color::rgb(76, 217, 100);
    Color thumbTint_ = Color::white();
};

}  // namespace plat

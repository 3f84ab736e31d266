#pragma once
// The device screen: 320 x 568 points at scale 2 unless configured. TARVIO_SCREEN=WxH (for
// example 375x667) or the setting "ScreenSize" (same form) changes the size; "ScreenScale" the
// scale.
#include "platform/core/Geometry.h"

namespace plat {

class Screen {
  public:
    static Screen& mainScreen();

    Rect bounds() const { return Rect(0, 0, size_.width, size_.height); }
    double scale() const { return scale_; }
    // Tests and the driver may change these before windows are made.
    void setSize(Size size) { size_ = size; }
    void setScale(double scale) { scale_ = scale > 0 ? scale : 1; }
    // Back to the configured values.
    void reload();

  private:
    Screen() { reload(); }
    Size size_{320, 568};
    double scale_ = 2;
};

}  // namespace plat

#pragma once
// A tap: touch down and up without moving more than 10 points. With numberOfTapsRequired 2 the
// second tap of a quick pair (touch tapCount 2) is recognised.
#include "platform/ui/GestureRecognizer.h"

namespace plat {

class TapGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double kAllowableMovement = 10;

    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int n) { taps_ = n < 1 ? 1 : n; }
    int numberOfTouchesRequired() const { return 1; }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  private:
    int taps_ = 1;
};

}  // namespace plat

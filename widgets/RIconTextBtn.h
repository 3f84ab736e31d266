#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// The button's own image at the left and its title after it, content aligned left. imageSize
// is read only while the insets are worked out at creation.
#include "platform/ui/Button.h"

class RIconTextBtn : public plat::Button {
  public:
    explicit RIconTextBtn(const plat::Rect& frame);
    RIconTextBtn(const plat::Rect& frame, plat::Size withImageSize);

    plat::Size imageSize() const { return imageSize_; }
    void setImageSize(plat::Size s) { imageSize_ = s; }

  private:
    plat::Size imageSize_;
};

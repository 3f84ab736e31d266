#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// The button's own title at the left and its own image pushed to the right; the caller sets
// both. imageSize is read only while the insets are worked out at creation.
#include "platform/ui/Button.h"

class RTextIconBtn : public plat::Button {
  public:
    explicit RTextIconBtn(const plat::Rect& frame);

    plat::Size imageSize() const { return imageSize_; }
    void setImageSize(plat::Size s) { imageSize_ = s; }

  private:
    plat::Size imageSize_;
};

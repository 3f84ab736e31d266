#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// A small icon (16 x 16) over a title, on a coloured ground.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class RImageColorBtn : public plat::Button {
  public:
    explicit RImageColorBtn(const plat::Rect& frame);
    static std::shared_ptr<RImageColorBtn> initWithFrame(const plat::Rect& frame);
    static std::shared_ptr<RImageColorBtn> initWithFrameImageColorTitle(
        const plat::Rect& frame, const std::string& btnImage, const plat::Color& btnColor,
        const plat::Color& titleColor, const std::string& btnTitle);

    const std::shared_ptr<plat::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<plat::Label>& nameLabel() const { return nameLabel_; }

  private:
    std::shared_ptr<plat::ImageView> iconView_;
    std::shared_ptr<plat::Label> nameLabel_;
};

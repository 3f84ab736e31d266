// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "widgets/RImageColorBtn.h"

using namespace plat;

RImageColorBtn::RImageColorBtn(const Rect& frame) : Button(frame) {}

std::shared_ptr<RImageColorBtn> RImageColorBtn::initWithFrame(const Rect& frame) {
    return std::make_shared<RImageColorBtn>(frame);
}

std::shared_ptr<RImageColorBtn> RImageColorBtn::initWithFrameImageColorTitle(
    const Rect& frame, const std::string& btnImage, const Color& btnColor, const Color& titleColor,
    const std::string& btnTitle) {
    auto b = initWithFrame(frame);
    const double w = frame.size.width, h = frame.size.height;
    // The 16-point icon is centred horizontally and within the top half, 2 points low; e.g. an 80
    // x 60 button puts it at (32, 9): (80 - 16) / 2 = 32 and (30 - 16) / 2 + 2 = 9.
    b->iconView_ = std::make_shared<ImageView>(Rect((w - 16) / 2, (h / 2 - 16) / 2 + 2, 16, 16));
    b->iconView_->setImage(Image::named(btnImage));
    b->addSubview(b->iconView_);
    // The title starts 2 points below the middle, with 2-point side margins.
    b->nameLabel_ = std::make_shared<Label>(Rect(2, h / 2 + 2, w - 4, 16));
    b->nameLabel_->setFont(Font::systemFont(14));
    b->nameLabel_->setTextAlignment(TextAlignment::Center);
    b->nameLabel_->setBackgroundColor(Color::clear());
    b->nameLabel_->setTextColor(titleColor);
    b->nameLabel_->setText(btnTitle);
    b->addSubview(b->nameLabel_);
    // Set on the view itself, not its layer, and no state changes it afterwards.
    b->setBackgroundColor(btnColor);
    return b;
}

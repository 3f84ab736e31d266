// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "widgets/RRadioBtn.h"

#include "platform/foundation/JsonInput.h"

using namespace plat;

RRadioBtn::RRadioBtn(const Rect& frame) : Button(frame) {}

std::shared_ptr<RRadioBtn> RRadioBtn::initWithFrame(const Rect& frame,
                                                    const nlohmann::json& itemData) {
    auto b = std::make_shared<RRadioBtn>(frame);
    b->itemData_ = itemData;
    const double w = frame.size.width, h = frame.size.height;
    // The selected image is passed as both the selected and the highlighted background.
    const std::string selected = textOf(itemData, "selectedImage");
    b->imageBtn_ = RImageBtn::initWithFrameImageStateTitle(
        Rect(10, 2, h - 4, h - 4), textOf(itemData, "btnImage"), selected, selected, "");
    // The icon takes no touches, so they go to the row button.
    b->imageBtn_->setUserInteractionEnabled(false);
    b->addSubview(b->imageBtn_);
    // The name starts 10 points after the icon and ends 10 points short of the right edge; e.g. w
    // = 200 and h = 40 give (56, 2, 134, 36).
    b->nameLabel_ = std::make_shared<Label>(Rect(h + 16, 2, w - h - 26, h - 4));
    b->nameLabel_->setText(textOf(itemData, "name"));
    b->nameLabel_->setTextColor(Color::white());
    b->addSubview(b->nameLabel_);
    return b;
}

void RRadioBtn::setSelected(bool selected) {
    Button::setSelected(selected);
    // Rows made with the plain constructor have no icon, hence the check.
    if (imageBtn_) imageBtn_->setSelected(selected);
}

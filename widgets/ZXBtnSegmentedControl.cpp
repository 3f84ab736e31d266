/*
 * Builds a two-half switch whose halves each take half the frame's width, sit side by side and are
 * as tall as their own background image. A touch-down on a half runs clickLeftBtn or
 * clickRightBtn. If that half is not already selected, the handler selects it, deselects the
 * other, swaps both halves' normal background images and reports the pressed button's tag through
 * btnPressed_. The buttons are reached only through weak pointers, so the text setters and click
 * handlers skip a button that no longer exists.
 */
#include "widgets/ZXBtnSegmentedControl.h"

#include "platform/graphics/Image.h"
#include "style/Palette.h"
#include "widgets/ImageFrameCategory.h"
#include "widgets/ZXUIHelper.h"

using namespace plat;

namespace {

// The named image made stretchable with the halves' cap insets; none when missing.
std::shared_ptr<const Image> stretchable(const char* name) {
    auto image = Image::named(name);
    // A missing image gives null instead of a resizable copy, and the button is then made with no
    // image.
    return image ? image->resizableImage(EdgeInsets{10, 10, 20, 20}) : nullptr;
}

}  // namespace

ZXBtnSegmentedControl::ZXBtnSegmentedControl(const Rect& frame) : View(frame) {
    // Example: a frame 300 wide gives two halves 150 wide, the right one starting at the left
    // one's right edge, 150.
    const double w = frame.width();

    auto leftImage = stretchable("yhj_yq-b1");
    auto left = ZXUIHelper::addUIButtonWithNormalImage(
        leftImage, nullptr, Rect(0, 0, w / 2, image_frame::height(leftImage)), "",
        Font::systemFont(14), this);
    left->setContentHorizontalAlignment(ContentHorizontalAlignment::Center);
    // The left half starts selected and the right half starts unselected, so exactly one half is
    // selected from the start.
    left->setSelected(true);
    left->setBackgroundImage(leftImage, ControlState::Selected);
    // The handler gets the control as a Control and casts it back to Button, which holds because
    // it is only registered on a button.
    left->addTarget(ControlEvent::TouchDown,
                    [this](Control& c) { clickLeftBtn(static_cast<Button&>(c)); });
    // Tags 0 and 1 are the indices that btnPressed_ receives.
    left->setTag(0);
    leftButton_ = left;

    auto rightImage = stretchable("yhj_yq-b2");
    auto right = ZXUIHelper::addUIButtonWithNormalImage(
        rightImage, nullptr, Rect(left->right(), 0, w / 2, image_frame::height(rightImage)), "",
        Font::systemFont(14), this);
    right->setContentHorizontalAlignment(ContentHorizontalAlignment::Center);
    right->setBackgroundImage(stretchable("yhj_yq-a2"), ControlState::Selected);
    right->addTarget(ControlEvent::TouchDown,
                     [this](Control& c) { clickRightBtn(static_cast<Button&>(c)); });
    right->setTag(1);
    right->setSelected(false);

    changeButtonTextColor(*left, *right);
    rightButton_ = right;
}

void ZXBtnSegmentedControl::setLeftBtnText(const std::string& text) {
    if (auto b = leftButton()) b->setTitle(text, ControlState::Normal);
}

void ZXBtnSegmentedControl::setRightBtnText(const std::string& text) {
    if (auto b = rightButton()) b->setTitle(text, ControlState::Normal);
}

void ZXBtnSegmentedControl::clickLeftBtn(Button& sender) {
    // Pressing the half that is already selected does nothing, so btnPressed_ fires only when the
    // selection changes.
    if (sender.isSelected()) return;
    sender.setSelected(true);
    sender.setBackgroundImage(stretchable("yhj_yq-b1"), ControlState::Normal);
    if (auto right = rightButton()) {
        right->setBackgroundImage(stretchable("yhj_yq-b2"), ControlState::Normal);
        right->setSelected(false);
    }
    if (btnPressed_) btnPressed_(sender.tag());
}

void ZXBtnSegmentedControl::clickRightBtn(Button& sender) {
    if (sender.isSelected()) return;
    sender.setSelected(true);
    // A right-hand choice gives both halves their a-images, and a left-hand choice gives them
    // their b-images.
    sender.setBackgroundImage(stretchable("yhj_yq-a2"), ControlState::Normal);
    if (auto left = leftButton()) {
        left->setBackgroundImage(stretchable("yhj_yq-a1"), ControlState::Normal);
        left->setSelected(false);
    }
    if (btnPressed_) btnPressed_(sender.tag());
}

void ZXBtnSegmentedControl::changeButtonTextColor(Button& btn1, Button& btn2) {
    for (Button* b : {&btn1, &btn2}) {
        b->setTitleColor(palette::accent, ControlState::Normal);
        b->setTitleColor(Color::white(), ControlState::Highlighted);
        b->setTitleColor(Color::white(), ControlState::Selected);
    }
}

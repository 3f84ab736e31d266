#pragma once
// Two side-by-side halves drawn with stretchable background images, exactly one selected.
// Pressing the unselected half (on touch-down) selects it and reports its index: 0 left,
// 1 right. The halves are as high as their images, whatever the frame's height.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

class ZXBtnSegmentedControl : public plat::View {
  public:
    using BtnPressed = std::function<void(std::int64_t)>;

    explicit ZXBtnSegmentedControl(const plat::Rect& frame);

    void setLeftBtnText(const std::string& text);
    void setRightBtnText(const std::string& text);
    const BtnPressed& btnPressed() const { return btnPressed_; }
    void setBtnPressed(BtnPressed b) { btnPressed_ = std::move(b); }

    void clickLeftBtn(plat::Button& sender);
    void clickRightBtn(plat::Button& sender);
    // Title colours of both buttons: accent normally, white highlighted and selected.
    void changeButtonTextColor(plat::Button& btn1, plat::Button& btn2);

    std::shared_ptr<plat::Button> leftButton() const { return leftButton_.lock(); }
    void setLeftButton(const std::shared_ptr<plat::Button>& b) { leftButton_ = b; }
    std::shared_ptr<plat::Button> rightButton() const { return rightButton_.lock(); }
    void setRightButton(const std::shared_ptr<plat::Button>& b) { rightButton_ = b; }

  private:
    BtnPressed btnPressed_;
    std::weak_ptr<plat::Button> leftButton_;
    std::weak_ptr<plat::Button> rightButton_;
};

// The two-half switch: left-right-left reports 1 then 0, looks swap without a callback, title
// colours by state, and halves as high as their images.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"
#include "platform/graphics/Image.h"
#include "style/Palette.h"
#include "widgets/ZXBtnSegmentedControl.h"

using namespace plat;

namespace {
// Fixture that places each control in the test window, so that window taps reach its two halves.
class ZXBtnSegmentedControlTest : public widgettest::WidgetTest {
  protected:
    // Builds a control with the given frame, titles both halves and adds it to the window; the
    // height test calls this once for each frame height it tries.
    std::shared_ptr<ZXBtnSegmentedControl> make(const Rect& frame) {
        auto s = std::make_shared<ZXBtnSegmentedControl>(frame);
        s->setLeftBtnText("药品信息");
        s->setRightBtnText("药品流向");
        window->addSubview(s);
        return s;
    }
};
}  // namespace

// Left starts selected, so the first tap on it reports nothing. A repeated tap on the selected
// half also reports nothing. Only the two switches in the sequence left, right, right, left reach
// the callback, and they report 1 and then 0.
TEST_F(ZXBtnSegmentedControlTest, LeftRightLeftReportsOneThenZero) {
    auto s = make(Rect(12, 200, 296, 34.5));
    std::vector<std::int64_t> pressed;
    s->setBtnPressed([&](std::int64_t i) { pressed.push_back(i); });
    EXPECT_TRUE(tapView(*s->leftButton()));  // already selected: nothing
    EXPECT_TRUE(tapView(*s->rightButton()));
    EXPECT_TRUE(tapView(*s->rightButton()));  // again: nothing
    EXPECT_TRUE(tapView(*s->leftButton()));
    EXPECT_EQ(pressed, (std::vector<std::int64_t>{1, 0}));
    EXPECT_TRUE(s->leftButton()->isSelected());
    EXPECT_FALSE(s->rightButton()->isSelected());
}

// No pressed callback is set here, yet a tap still swaps the selection, the white and accent title
// colours, and the left half's normal background. The new background is a resizable image with cap
// insets 10, 10, 20, 20.
TEST_F(ZXBtnSegmentedControlTest, HalvesSwapTheirLookWithoutACallback) {
    auto s = make(Rect(12, 200, 296, 34.5));
    auto left = s->leftButton(), right = s->rightButton();
    EXPECT_EQ(left->tag(), 0);
    EXPECT_EQ(right->tag(), 1);
    EXPECT_EQ(left->currentTitleColor(), Color::white());
    EXPECT_EQ(right->currentTitleColor(), palette::accent);
    // Held so the test can show that the tap sets a different background image object, not the
    // same one.
    const auto leftStart = left->backgroundImageForState(ControlState::Normal);
    EXPECT_TRUE(tapView(*right));
    EXPECT_TRUE(right->isSelected());
    EXPECT_FALSE(left->isSelected());
    EXPECT_EQ(right->currentTitleColor(), Color::white());
    EXPECT_EQ(left->currentTitleColor(), palette::accent);
    EXPECT_NE(left->backgroundImageForState(ControlState::Normal), leftStart);
    EXPECT_TRUE(left->backgroundImageForState(ControlState::Normal)->isResizable());
    EXPECT_EQ(left->backgroundImageForState(ControlState::Normal)->capInsets(),
              (EdgeInsets{10, 10, 20, 20}));
}

// For control heights 20, 34.5 and 80, each half has the image's height, not the control's. The
// width splits evenly: a 300-wide control gives halves 150 wide, at x 0 and x 150.
TEST_F(ZXBtnSegmentedControlTest, HalvesAreAsHighAsTheirImages) {
    const double imageHeight = Image::named("yhj_yq-b1")->size().height;
    for (double h : {20.0, 34.5, 80.0}) {
        auto s = make(Rect(0, 100, 300, h));
        EXPECT_EQ(s->leftButton()->frame(), Rect(0, 0, 150, imageHeight)) << h;
        EXPECT_EQ(s->rightButton()->frame(), Rect(150, 0, 150, imageHeight)) << h;
    }
}

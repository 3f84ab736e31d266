/*
 * Builds the button widgets directly and checks their frames, labels, images and state without
 * drawing anything. The RImageBtn factory forms differ in whether they create the separate
 * titleLabel, in the font and alignment they give it, and in which state backgrounds they set.
 * Background lookups for a state that was never set fall back to the Normal image. RRadioBtn and
 * RImageColorBtn lay out their subviews from the frame, and a radio row passes its selection on to
 * its icon. The icon-and-text buttons derive their insets from the frame and an optional image
 * size, while RDataButton just holds a std::any.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/RDataButton.h"
#include "widgets/RIconTextBtn.h"
#include "widgets/RImageBtn.h"
#include "widgets/RImageColorBtn.h"
#include "widgets/RRadioBtn.h"
#include "widgets/RTextIconBtn.h"

using namespace plat;
using widgettest::rectNear;
using widgettest::WidgetTest;

TEST_F(WidgetTest, ImageBtnTitleFormsKeepTheirLabelButTheThreeImageFormsDoNot) {
    const Rect frame(0, 0, 100, 40);
    // The bare frame form has no titleLabel of its own, only the two views the platform button
    // provides.
    auto plain = RImageBtn::initWithFrame(frame);
    EXPECT_EQ(plain->titleLabel(), nullptr);
    EXPECT_TRUE(plain->subviews().size() == 2u);  // only the platform title and image views

    auto named = RImageBtn::initWithFrameImageTitle(frame, "btn_green_n", "确定");
    ASSERT_NE(named->titleLabel(), nullptr);
    EXPECT_EQ(named->titleLabel()->text(), "确定");
    // The title label sits 2 in from each side of the 100-wide frame, giving 96, and is centred
    // vertically: (40 - 16) / 2 = 12.
    EXPECT_TRUE(rectNear(named->titleLabel()->frame(), Rect(2, 12, 96, 16)));
    EXPECT_EQ(named->titleLabel()->textColor(), Color::white());
    EXPECT_EQ(named->titleLabel()->font(), Font::systemFont(13));
    ASSERT_NE(named->backgroundImageForState(ControlState::Normal), nullptr);
    EXPECT_TRUE(named->backgroundImageForState(ControlState::Normal)->isResizable());

    // The image passed in is used as the Normal background exactly as given.
    auto given = RImageBtn::initWithFrameImage(frame, Image::named("btn_red_n"), "删除");
    EXPECT_EQ(given->backgroundImageForState(ControlState::Normal), Image::named("btn_red_n"));
    ASSERT_NE(given->titleLabel(), nullptr);

    // The attributed-title form uses a 14-point font and left alignment instead of 13-point white.
    auto attributed = RImageBtn::initWithFrameImageATitle(frame, "btn_green_n", "说明");
    ASSERT_NE(attributed->titleLabel(), nullptr);
    EXPECT_EQ(attributed->titleLabel()->font(), Font::systemFont(14));
    EXPECT_EQ(attributed->titleLabel()->textAlignment(), TextAlignment::Left);

    // An empty name for the highlighted image means no highlighted background is set, while
    // Selected gets its own image.
    auto states =
        RImageBtn::initWithFrameImageStateTitle(frame, "btn_green_n", "btn_green_p", "", "选择");
    EXPECT_EQ(states->titleLabel(), nullptr);
    // No highlighted background of its own: the lookup falls back to the normal one.
    EXPECT_EQ(states->backgroundImageForState(ControlState::Highlighted),
              states->backgroundImageForState(ControlState::Normal));
    EXPECT_NE(states->backgroundImageForState(ControlState::Selected),
              states->backgroundImageForState(ControlState::Normal));

    // With a highlighted name given, that image has 10-point left and top caps. Neither four-image
    // form creates a titleLabel.
    auto capped =
        RImageBtn::initWithFrameImageStateTitle(frame, "btn_green_n", "btn_green_p", "btn_gray_p",
                                                "选择", Color::rgb(1, 2, 3), TextAlignment::Right);
    auto high = capped->backgroundImageForState(ControlState::Highlighted);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->leftCapWidth(), 10);
    EXPECT_EQ(high->topCapHeight(), 10);
    EXPECT_EQ(capped->titleLabel(), nullptr);
}

// changeTitleImage sets the button's own Normal title and background image but leaves the separate
// titleLabel's text as it was. Normal and Selected end up with the same background.
TEST_F(WidgetTest, ImageBtnChangeTitleImageSetsTheButtonsOwnTitle) {
    auto b = RImageBtn::initWithFrameImageTitle(Rect(0, 0, 100, 40), "btn_green_n", "旧");
    b->changeTitleImage("新", "btn_red_n");
    EXPECT_EQ(b->titleForState(ControlState::Normal), "新");
    EXPECT_EQ(b->titleLabel()->text(), "旧");
    EXPECT_EQ(b->backgroundImageForState(ControlState::Normal),
              b->backgroundImageForState(ControlState::Selected));
}

TEST_F(WidgetTest, RadioBtnPlacesIconAndNameAndSelectsItsIcon) {
    nlohmann::json item = {
        {"btnImage", "btn_gray_n"}, {"selectedImage", "btn_green_p"}, {"name", "每日"}};
    auto row = RRadioBtn::initWithFrame(Rect(0, 0, 200, 40), item);
    // The icon is 36 square at (10, 2) in the 40-high row. The name starts at 10 + 36 + 10 = 56
    // and is 200 - 56 - 10 = 134 wide.
    EXPECT_TRUE(rectNear(row->imageBtn()->frame(), Rect(10, 2, 36, 36)));
    EXPECT_TRUE(rectNear(row->nameLabel()->frame(), Rect(56, 2, 134, 36)));
    EXPECT_EQ(row->nameLabel()->text(), "每日");
    // Interaction is switched off on the icon, so it does not take touches itself.
    EXPECT_FALSE(row->imageBtn()->isUserInteractionEnabled());
    EXPECT_EQ(row->itemData(), item);
    // Selecting the row also selects its icon, which then shows its Selected background.
    row->setSelected(true);
    EXPECT_TRUE(row->isSelected());
    EXPECT_TRUE(row->imageBtn()->isSelected());
    EXPECT_EQ(row->imageBtn()->currentBackgroundImage(),
              row->imageBtn()->backgroundImageForState(ControlState::Selected));
    row->setSelected(false);
    EXPECT_FALSE(row->imageBtn()->isSelected());
}

TEST_F(WidgetTest, RadioBtnToleratesAnItemWithoutItsKeys) {
    // A name that is not a string gives empty text, and missing image keys do not stop the row
    // from being built.
    auto row = RRadioBtn::initWithFrame(Rect(0, 0, 200, 40), nlohmann::json{{"name", 3}});
    EXPECT_EQ(row->nameLabel()->text(), "");
}

TEST_F(WidgetTest, ImageColorBtnLaysOutIconOverTitle) {
    auto b = RImageColorBtn::initWithFrameImageColorTitle(
        Rect(0, 0, 80, 60), "btn_red_n", Color::rgb(9, 9, 9), Color::white(), "拍照");
    // The icon is centred across the 80-point width, (80 - 16) / 2 = 32, and the name below it is
    // inset 2 on each side, giving 76.
    EXPECT_TRUE(rectNear(b->iconView()->frame(), Rect(32, 9, 16, 16)));
    EXPECT_TRUE(rectNear(b->nameLabel()->frame(), Rect(2, 32, 76, 16)));
    EXPECT_EQ(b->backgroundColor(), Color::rgb(9, 9, 9));
    EXPECT_EQ(b->nameLabel()->font(), Font::systemFont(14));
}

TEST(IconButtonsTest, InsetsFollowTheFrame) {
    // The expected insets are fixed values for a 120 by 30 frame, with the default 26 by 26 image
    // and with a 20 by 20 one.
    RIconTextBtn icon(Rect(0, 0, 120, 30));
    EXPECT_EQ(icon.imageSize(), (Size{26, 26}));
    EXPECT_EQ(icon.imageEdgeInsets(), (EdgeInsets{0, 0, 0, 90}));
    EXPECT_EQ(icon.titleEdgeInsets(), (EdgeInsets{2, 2, 2, 2}));
    EXPECT_EQ(icon.contentHorizontalAlignment(), ContentHorizontalAlignment::Left);

    RIconTextBtn sized(Rect(0, 0, 120, 30), Size{20, 20});
    EXPECT_EQ(sized.imageEdgeInsets(), (EdgeInsets{0, 4, 0, 96}));
    EXPECT_EQ(sized.titleEdgeInsets(), (EdgeInsets{2, 8, 2, 2}));

    RTextIconBtn text(Rect(0, 0, 120, 30));
    EXPECT_EQ(text.imageSize(), (Size{26, 26}));
    EXPECT_EQ(text.imageEdgeInsets(), (EdgeInsets{2, 104, 2, 2}));
    EXPECT_EQ(text.titleEdgeInsets(), (EdgeInsets{2, -26, 2, 2}));

    // itemData holds a std::any, so the value is read back with any_cast to the type that was
    // stored.
    RDataButton data(Rect(0, 0, 10, 10));
    data.setItemData(std::string("x"));
    EXPECT_EQ(std::any_cast<std::string>(data.itemData()), "x");
}

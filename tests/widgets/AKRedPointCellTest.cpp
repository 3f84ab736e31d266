/*
 * Checks a row model and the table cell that shows it: one helper builds a model with the short
 * initialiser, and another puts it into a 320-point-wide cell laid out at once. Each case reads
 * frames, colours and visibility back from the cell's views. Type "1" rows hide the switch and
 * type "2" rows show it. A touch case in a window checks that flipping the switch leaves the model
 * unchanged.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/graphics/TextMeasurer.h"
#include "widgets/ADPersonCenterDTO.h"
#include "widgets/AKRedPointCell.h"

using namespace plat;
using widgettest::WidgetTest;

namespace {

// The short initialiser gives type "1" and isOn false, as the first case shows. The leading "11"
// is not the type.
std::shared_ptr<ADPersonCenterDTO> row(std::string title, std::string info = "",
                                       bool redDotHidden = true) {
    return std::make_shared<ADPersonCenterDTO>("11", std::move(title), std::move(info),
                                               std::vector<std::string>{"ALFeedbackViewController"},
                                               "icon_yjfk", redDotHidden);
}

// The frame is set before the model so that the forced layout sees the final width and height.
std::shared_ptr<AKRedPointCell> laidOut(std::shared_ptr<ADPersonCenterDTO> dto,
                                        double height = 44) {
    auto cell = std::make_shared<AKRedPointCell>(TableViewCellStyle::Default, "AKRedPointCell");
    cell->setFrame(Rect(0, 0, 320, height));
    cell->setCellDto(std::move(dto));
    cell->layoutIfNeeded();
    return cell;
}

}  // namespace

TEST(ADPersonCenterDTOTest, ShortAndLongInitialisers) {
    auto shortRow = row("意见反馈");
    EXPECT_EQ(shortRow->type, "1");
    EXPECT_FALSE(shortRow->isOn);
    EXPECT_TRUE(shortRow->isRedDotHidden);
    EXPECT_EQ(shortRow->info, "");
    EXPECT_EQ((*shortRow->toViewControllers)[0], "ALFeedbackViewController");

    ADPersonCenterDTO version("21", "版本", "V3.1 for iPhone", {"", ""}, "icon_bb", true, "3",
                              true);
    EXPECT_EQ(version.typeValue(), 3);
    EXPECT_TRUE(version.isOn);
    EXPECT_EQ(version.toViewControllers->size(), 2u);
    EXPECT_EQ(version.toDictionary()["info"], "V3.1 for iPhone");

    // Leading spaces are skipped and trailing text is ignored. A text that does not start with a
    // number gives 0, and "99999999999" stops at 2147483647.
    for (auto [text, value] : std::vector<std::pair<std::string, int>>{
             {"2", 2}, {" 2x", 2}, {"x2", 0}, {"", 0}, {"-1", -1}, {"99999999999", 2147483647}}) {
        version.type = text;
        EXPECT_EQ(version.typeValue(), value) << text;
    }
}

TEST(AKRedPointCellTest, LayoutOfARow) {
    auto cell = laidOut(row("意见反馈", "", false));
    const Size title = TextMeasurer::singleLineSize("意见反馈", Font::systemFont(16));
    const double cw = cell->contentView().width();
    // The 24-point icon sits 12 in, and 10 down, which centres it in 44 points. The title starts
    // at 48 = 12 + 24 + 12 and is centred on its measured height.
    EXPECT_TRUE(widgettest::rectNear(cell->iconImageView()->frame(), Rect(12, 10, 24, 24)));
    EXPECT_TRUE(widgettest::rectNear(cell->titLabel()->frame(),
                                     Rect(48, (44 - title.height) / 2, title.width, title.height)));
    EXPECT_EQ(cell->titLabel()->textColor(), Color::rgb(51, 51, 51));
    EXPECT_DOUBLE_EQ(cell->titLabel()->font().pointSize, 16);
    const Rect info = cell->infoLabel()->frame();
    // The info starts 12 points after the title's measured width; a 64-point title puts it at 124.
    EXPECT_DOUBLE_EQ(info.x(), 48 + title.width + 12);
    // 24 covers the two 12-point gaps and 40 is left free at the right edge.
    EXPECT_DOUBLE_EQ(info.width(), cw - title.width - 24 - 40);
    EXPECT_EQ(cell->infoLabel()->textAlignment(), TextAlignment::Right);
    EXPECT_EQ(cell->infoLabel()->textColor(), Color::rgb(170, 170, 170));
    // The red dot: 8 points, 12 right of the title, 18 from the top, over the start of the info.
    EXPECT_FALSE(cell->redDotLayer()->isHidden());
    EXPECT_TRUE(
        widgettest::rectNear(cell->redDotLayer()->frame(), Rect(48 + title.width + 12, 18, 8, 8)));
    EXPECT_DOUBLE_EQ(cell->redDotLayer()->cornerRadius(), 4);
    EXPECT_EQ(cell->redDotLayer()->backgroundColor(), Color::rgb(255, 0, 0));
    EXPECT_TRUE(cell->switchs()->isHidden());  // type "1"
    EXPECT_DOUBLE_EQ(AKRedPointCell::cellHeight(), 44);
}

TEST(AKRedPointCellTest, TheVersionRowShowsItsInfoAtTheRightEnd) {
    auto dto = std::make_shared<ADPersonCenterDTO>("21", "版本", "V3.1 for iPhone",
                                                   std::vector<std::string>{"", ""}, "icon_bb",
                                                   true, "3", true);
    auto cell = laidOut(dto);
    EXPECT_EQ(cell->infoLabel()->text(), "V3.1 for iPhone");
    EXPECT_TRUE(cell->redDotLayer()->isHidden());
    EXPECT_TRUE(cell->switchs()->isHidden());
    EXPECT_EQ(cell->cellDto(), dto);
}

TEST(AKRedPointCellTest, EmptyTitleStartsInfoAndDotAt60) {
    auto cell = laidOut(row("", "信息", false));
    // With a zero-width title the info and the dot start at 48 + 0 + 12 = 60.
    EXPECT_DOUBLE_EQ(cell->infoLabel()->frame().x(), 60);
    EXPECT_DOUBLE_EQ(cell->redDotLayer()->frame().x(), 60);
}

TEST(AKRedPointCellTest, ALongTitleLeavesTheInfoNoNegativeWidth) {
    auto cell = laidOut(row("一个非常非常非常非常非常非常非常长的标题", "信息"));
    // A title wider than the row would make the formula negative, so the width is held at zero or
    // more.
    EXPECT_GE(cell->infoLabel()->frame().width(), 0);
}

TEST(AKRedPointCellTest, SwitchRowsAndTallRows) {
    auto dto = row("推送");
    dto->type = "2";
    dto->isOn = false;
    auto cell = laidOut(dto, 60);
    ASSERT_FALSE(cell->switchs()->isHidden());
    EXPECT_FALSE(cell->switchs()->isOn());
    EXPECT_EQ(cell->switchs()->onTintColor(), Color::rgb(251, 149, 0));
    const Size s = cell->switchs()->size();
    const double cw = cell->contentView().width();
    // Laid out for 44 points even in a 60-point row.
    EXPECT_TRUE(widgettest::rectNear(
        cell->switchs()->frame(), Rect(cw - s.width - 12, (44 - s.height) / 2, s.width, s.height)));
    EXPECT_DOUBLE_EQ(cell->iconImageView()->frame().y(), 10);
}

class AKRedPointCellTouchTest : public WidgetTest {};

TEST_F(AKRedPointCellTouchTest, FlippingTheSwitchChangesNothingOutsideTheCell) {
    auto dto = row("推送");
    dto->type = "2";
    dto->isOn = false;
    auto cell = laidOut(dto);
    window->addSubview(cell);
    EXPECT_TRUE(tapView(*cell->switchs()));
    EXPECT_TRUE(cell->switchs()->isOn());
    // The switch turns on in the view only; the cell does not write the change back to the model.
    EXPECT_FALSE(dto->isOn);
}

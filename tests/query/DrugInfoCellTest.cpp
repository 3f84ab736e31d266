// Rows of the drug information tree: texts, colours, placement and heights by show type.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "net/DrugInfoItemDTO.h"
#include "platform/graphics/TextMeasurer.h"
#include "query/ALDrugInfoCell.h"

namespace {

// The expected heights are measured with this bold 16-point font.
const plat::Font kFont = plat::Font::boldSystemFont(16);

// A null showType leaves the DTO's own show type untouched. children is passed straight to
// dataObjectWithName, so a non-empty array gives the item nested rows.
std::shared_ptr<DrugInfoItemDTO> item(const std::string& value, const char* showType,
                                      nlohmann::json children = nlohmann::json::array()) {
    auto dto = DrugInfoItemDTO::dataObjectWithName(value, children);
    if (showType) dto->showType = showType;
    return dto;
}

// The fixed 296×40 frame and layoutIfNeeded give the label a computed frame that the tests can
// compare exactly.
std::shared_ptr<ALDrugInfoCell> cellFor(std::shared_ptr<DrugInfoItemDTO> dto) {
    auto cell =
        std::make_shared<ALDrugInfoCell>(plat::TableViewCellStyle::Default, "ALDrugInfoCell");
    cell->setFrame(plat::Rect(0, 0, 296, 40));
    cell->setCellDto(std::move(dto));
    cell->layoutIfNeeded();
    return cell;
}

}  // namespace

TEST(ALDrugInfoCell, RowTextsByNesting) {
    // An item with children gets the " + " prefix, and a set name is shown instead of the value.
    auto heading = item("药品详细介绍：", "1", nlohmann::json::array({{{"value", "x"}}}));
    heading->name = "说明";
    EXPECT_EQ(cellFor(heading)->userNameLabel->text(), " + 说明");

    // A leaf gets three spaces of indent and "name：value".
    auto leaf = item("10g*9袋", "1");
    leaf->name = "规格";
    EXPECT_EQ(cellFor(leaf)->userNameLabel->text(), "   规格：10g*9袋");
    // The sample items have no name: the value stands alone, and a heading shows its value.
    EXPECT_EQ(cellFor(item("批准文号", "1"))->userNameLabel->text(), "   批准文号");
    EXPECT_EQ(cellFor(item("药品详细介绍：", "1", nlohmann::json::array({{{"value", "x"}}})))
                  ->userNameLabel->text(),
              " + 药品详细介绍：");
    // A name without a value.
    auto bare = item("", "1");
    // With the value reset and the name set, the row still ends in the colon, with nothing after
    // it.
    bare->value.reset();
    bare->name = "剂型";
    EXPECT_EQ(cellFor(bare)->userNameLabel->text(), "   剂型：");
}

TEST(ALDrugInfoCell, HeadingAndParagraphLookAndPlacement) {
    // Show type "1" gives a grey cell with white text, and the label is centred vertically. For
    // example, a label height h of 20 gives y = (40 − 20) / 2 = 10.
    auto heading = cellFor(item("规格：10g*9袋", "1"));
    EXPECT_EQ(heading->backgroundColor(), plat::Color::rgb(238, 238, 238));
    EXPECT_EQ(heading->userNameLabel->textColor(), plat::Color::white());
    const double h = heading->userNameLabel->height();
    EXPECT_EQ(heading->userNameLabel->frame(), plat::Rect(12, (40 - h) / 2, 296, h));

    const std::string text =
        "本品用于感冒引起的头痛，发热，鼻塞，流涕，咽痛等症状的缓解，"
        "孕妇及哺乳期妇女慎用，服药期间忌烟酒及辛辣食物。";
    // Show type "2" gives a white cell with grey text. The label sits at (12, 12), fits within the
    // content width minus 24, and wraps this long text past a single line.
    auto paragraph = cellFor(item(text, "2"));
    EXPECT_EQ(paragraph->backgroundColor(), plat::Color::white());
    EXPECT_EQ(paragraph->userNameLabel->textColor(), plat::Color::rgb(95, 100, 110));
    const plat::Rect f = paragraph->userNameLabel->frame();
    EXPECT_EQ(f.origin, plat::Point(12, 12));
    EXPECT_LE(f.size.width, paragraph->contentView().width() - 24);
    EXPECT_GT(f.size.height, plat::TextMeasurer::singleLineSize(text, kFont).height);

    // Any other show type leaves the cell's own colours.
    auto other = cellFor(item("x", "3"));
    EXPECT_EQ(other->backgroundColor(), plat::Color::rgb(238, 238, 238));
    EXPECT_EQ(other->userNameLabel->textColor(), plat::Color::rgb(95, 100, 110));
}

TEST(ALDrugInfoCell, RowHeights) {
    // A show type "1" row is a fixed 40 high. A show type "2" row is its text height plus 24, that
    // is 12 above and 12 below, so one line gives the single-line height + 24.
    EXPECT_EQ(ALDrugInfoCell::rowHeight(*item("规格：10g*9袋", "1"), 296), 40);
    const double one = ALDrugInfoCell::rowHeight(*item("短", "2"), 296);
    EXPECT_EQ(one, plat::TextMeasurer::singleLineSize("短", kFont).height + 24);
    // Even with no show type set, a long text gives a taller row than one line of text does.
    EXPECT_GT(ALDrugInfoCell::rowHeight(*item("word word word word word word word word word word "
                                              "word word word word word word word word",
                                              nullptr),
                                        296),
              one);
}

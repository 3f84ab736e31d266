// The history row and the empty view on their own.
#include <gtest/gtest.h>

#include "net/ALDrugInfoDTO.h"
#include "platform/graphics/TextMeasurer.h"
#include "query/ALHistoryCell.h"
#include "query/JK_EmptyHistoryView.h"
#include "style/Palette.h"

// One cell is reused for two records, so the second half also checks that setCellDto followed by
// layoutIfNeeded lays out again. With an empty name, the name label keeps its origin (12, 6) at
// zero width, the code label still sits 6 points below that label's bottom, and the day ends flush
// with the content view's right edge.
TEST(ALHistoryCellTest, EmptyNameOrCodeGivesAZeroWidthLabelAndTheOthersKeepTheirPlaces) {
    ALHistoryCell cell(plat::TableViewCellStyle::Default, "CONTACT_CELL");
    cell.setFrame(plat::Rect(0, 0, 296, ALHistoryCell::cellHeight()));
    auto record = std::make_shared<ALDrugInfoDTO>();
    record->prodName = "";
    record->code = "6901234000016";
    record->queryDate = "2026-03-02";
    cell.setCellDto(record);
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.userNameLabel->width(), 0);
    EXPECT_EQ(cell.userNameLabel->origin(), plat::Point(12, 6));
    EXPECT_EQ(cell.codeLabel->text(), "6901234000016");
    EXPECT_EQ(cell.codeLabel->y(), cell.userNameLabel->bottom() + 6);
    EXPECT_GT(cell.codeLabel->width(), 0);
    EXPECT_DOUBLE_EQ(cell.timeLabel->right(), cell.contentView().width());

    // A long name keeps its full one-line width.
    record->prodName = "一个非常非常长的药品名称一个非常非常长的药品名称一个非常长的名称";
    // Clearing the optional code gives the code label zero width, while its x stays at 12.
    record->code.reset();
    cell.setCellDto(record);
    cell.layoutIfNeeded();
    EXPECT_EQ(
        cell.userNameLabel->width(),
        plat::TextMeasurer::singleLineSize(*record->prodName, plat::Font::systemFont(14)).width);
    // The name is measured on one line at system font 14 and is not clipped to the 296-point row,
    // so its label is wider than the cell.
    EXPECT_GT(cell.userNameLabel->width(), 296);
    EXPECT_EQ(cell.codeLabel->width(), 0);
    EXPECT_EQ(cell.codeLabel->x(), 12);
    EXPECT_EQ(cell.userNameLabel->textColor(), palette::bodyText);
    EXPECT_EQ(cell.timeLabel->textColor(), palette::secondaryText);
}

TEST(JK_EmptyHistoryViewTest, HintBlockIsCentredByItsSecondLine) {
    JK_EmptyHistoryView v(plat::Rect(12, 316, 296, 188));
    v.layoutIfNeeded();
    // Tracing the frame with the view's size 296 by 188: the image is at x = (296 - 30) / 2 = 133
    // and y = (188 - 108) / 2 = 40.
    EXPECT_EQ(v.imageView->frame(), plat::Rect((296 - 30) / 2.0, (188 - 108) / 2.0, 30, 30));
    EXPECT_EQ(v.titleLabel->frame(), plat::Rect(0, v.imageView->bottom() + 12, 296, 20));
    EXPECT_EQ(v.titleLabel->text(), "您近期暂无扫码记录");
    // The info label is exactly as wide as its second line, measured at system font 14. Because
    // the label is centred at x = (296 - w) / 2, the block is centred by that line, and the other
    // lines are left-aligned to it.
    const double w = plat::TextMeasurer::singleLineSize(JK_EmptyHistoryView::kInfoLine2,
                                                        plat::Font::systemFont(14))
                         .width;
    EXPECT_EQ(v.infoLabel->frame(), plat::Rect((296 - w) / 2, v.titleLabel->bottom(), w, 60));
    EXPECT_EQ(v.infoLabel->text(),
              "您可通过以下两种方式查询药品信息：\n· 点击上方 “点击扫码” 按钮扫描监管码\n· "
              "输入条形码数字查询");
    EXPECT_EQ(v.infoLabel->textAlignment(), plat::TextAlignment::Left);
    EXPECT_EQ(v.infoLabel->numberOfLines(), 3);
    // Each of the three lines fits the label's width on one line.
    plat::TextLayoutOptions o;
    o.font = plat::Font::systemFont(14);
    o.maxWidth = w;
    o.numberOfLines = 0;
    o.lineBreak = plat::LineBreakMode::WordWrap;
    EXPECT_EQ(plat::TextMeasurer::lineCount(v.infoLabel->text(), o), 3);
}

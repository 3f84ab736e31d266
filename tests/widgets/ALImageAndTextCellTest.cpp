/*
 * Checks the picture-and-name cell: the picture fills the top of a 100x120 cell and a centred
 * 14-point name fills the rest. A second setName or setImage replaces what the cell both keeps and
 * shows.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/ALImageAndTextCell.h"

using namespace plat;
using widgettest::rectNear;

TEST(ALImageAndTextCellTest, LaysOutPictureOverTwoThirdsAndNameBelow) {
    ALImageAndTextCell cell(Rect(0, 0, 100, 120));
    cell.layoutIfNeeded();
    // 80.4 is 0.67 of the 120-point height. The label takes the remaining 39.6 below the picture.
    EXPECT_TRUE(rectNear(cell.nameLabel()->frame(), Rect(0, 80.4, 100, 39.6)));
    EXPECT_TRUE(rectNear(cell.imageView()->frame(), Rect(0, 0, 100, 80.4)));
    // Both sit on the cell itself, not on its content view.
    EXPECT_EQ(cell.nameLabel()->superview(), &cell);
    EXPECT_EQ(cell.imageView()->superview(), &cell);
    EXPECT_EQ(cell.nameLabel()->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(cell.nameLabel()->font(), Font::systemFont(14));
}

TEST(ALImageAndTextCellTest, KeepsAndShowsTheLastNameAndImage) {
    ALImageAndTextCell cell(Rect(0, 0, 100, 120));
    cell.setName("第一");
    cell.setName("第二");
    EXPECT_EQ(cell.name(), "第二");
    EXPECT_EQ(cell.nameLabel()->text(), "第二");
    auto image = Image::fromPixels(1, 1, {0xff000000});
    cell.setImage(image);
    EXPECT_EQ(cell.image(), image);
    EXPECT_EQ(cell.imageView()->image(), image);
}

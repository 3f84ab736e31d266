// Key/value rows: the frame they need, wrapping, the empty value, fonts set late, and a key too
// long for the row (the value keeps a minimum width instead of a negative one).
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Label.h"
#include "widgets/TLFormItem.h"
#include "widgets/TLUpdateFormItem.h"

using namespace plat;
using widgettest::rectNear;

namespace {

Label& labelAt(View& v, std::size_t i) {
    return static_cast<Label&>(*v.subviews().at(i));
}

double wrapped(const std::string& text, double width) {
    TextLayoutOptions o;
    o.font = Font::systemFont(14);
    o.maxWidth = width;
    o.numberOfLines = 0;
    o.lineBreak = LineBreakMode::WordWrap;
    return TextMeasurer::sizeOf(text, o).height;
}

}  // namespace

TEST(FormItemTest, DetailRowLaysOutKeyAndWrappedValue) {
    const Font f14 = Font::systemFont(14);
    const std::string value =
        "国药准字H20051234，片剂，每片0.25g，密封保存，遮光，置阴凉干燥处，儿童不宜";
    auto row = std::make_shared<TLFormItem>(
        Rect(0, 30, 296, 30), nlohmann::json{{"LABEL_NAME", "批准文号:"}, {"LABEL_VALUE", value}},
        f14, f14, palette::secondaryText, palette::bodyText);
    const Size key = TextMeasurer::singleLineSize("批准文号:", f14);
    const double vw = 296 - (key.width + 20) - 20;
    TextLayoutOptions o;
    o.font = f14;
    o.maxWidth = vw;
    o.numberOfLines = 0;
    o.lineBreak = LineBreakMode::WordWrap;
    ASSERT_EQ(TextMeasurer::lineCount(value, o), 3);
    EXPECT_TRUE(rectNear(row->itemFrame(), Rect(0, 30, 296, wrapped(value, vw) + 20)));
    EXPECT_NEAR(row->itemFrame().height(), 3 * f14.lineHeight() + 20, 1.5);
    EXPECT_EQ(row->frame(), Rect(0, 30, 296, 30));  // the caller applies itemFrame
    EXPECT_TRUE(rectNear(labelAt(*row, 0).frame(), Rect(10, 10, key.width, key.height)));
    EXPECT_EQ(labelAt(*row, 0).textColor(), palette::secondaryText);
    EXPECT_TRUE(
        rectNear(labelAt(*row, 1).frame(), Rect(key.width + 30, 10, vw, wrapped(value, vw))));
    EXPECT_EQ(labelAt(*row, 1).numberOfLines(), 0);
    EXPECT_EQ(row->backgroundColor(), Color::white(0.5));
}

TEST(FormItemTest, MissingValueGivesATwentyPointRow) {
    auto row =
        std::make_shared<TLFormItem>(Rect(0, 0, 296, 30), nlohmann::json{{"LABEL_NAME", "规格:"}});
    EXPECT_DOUBLE_EQ(row->itemFrame().height(), 20);
    EXPECT_EQ(labelAt(*row, 1).text(), "");
    EXPECT_EQ(row->keyColor(), Color::black());
    EXPECT_EQ(row->keyFont(), Font::systemFont(14));
}

TEST(FormItemTest, FontsAndColoursSetLaterChangeNothingOnScreen) {
    auto row = std::make_shared<TLFormItem>(
        Rect(0, 0, 296, 30), nlohmann::json{{"LABEL_NAME", "剂型:"}, {"LABEL_VALUE", "片剂"}});
    const Rect before = row->itemFrame();
    row->setValueFont(Font::systemFont(30));
    row->setKeyColor(Color::rgb(255, 0, 0));
    EXPECT_EQ(row->itemFrame(), before);
    EXPECT_EQ(labelAt(*row, 0).textColor(), Color::black());
    EXPECT_EQ(labelAt(*row, 1).font(), Font::systemFont(14));
}

TEST(FormItemTest, KeyWiderThanTheRowKeepsAMinimumValueColumn) {
    const std::string key = "这是一个非常非常非常非常非常非常长的键名称:";
    auto row = std::make_shared<TLFormItem>(
        Rect(0, 0, 200, 30), nlohmann::json{{"LABEL_NAME", key}, {"LABEL_VALUE", "值 value"}});
    const double kw = TextMeasurer::singleLineSize(key, Font::systemFont(14)).width;
    ASSERT_LT(200 - (kw + 20) - 20, 0);
    const Label& value = labelAt(*row, 1);
    EXPECT_DOUBLE_EQ(value.width(), TLFormItem::kMinimumValueWidth);
    EXPECT_GT(value.height(), 0);
    EXPECT_DOUBLE_EQ(row->itemFrame().height(), value.height() + 20);
}

TEST(FormItemTest, UpdateRowPutsTheValueInATextField) {
    auto row = std::make_shared<TLUpdateFormItem>(
        Rect(0, 10, 300, 30), nlohmann::json{{"LABEL_NAME", "药品名称"},
                                             {"LABEL_VALUE", "舒和感冒颗粒"},
                                             {"PLACE_HOLDER", "请输入药品名称"}});
    const double vw = 300 - 120;
    EXPECT_TRUE(rectNear(row->itemFrame(), Rect(0, 10, 300, wrapped("舒和感冒颗粒", vw) + 20)));
    EXPECT_EQ(labelAt(*row, 0).frame().width(), 80);
    EXPECT_EQ(labelAt(*row, 0).textColor(), palette::bodyText);
    EXPECT_TRUE(
        rectNear(row->rightView()->frame(), Rect(110, 10, vw, wrapped("舒和感冒颗粒", vw))));
    EXPECT_EQ(row->valueTextField()->superview(), row->rightView().get());
    EXPECT_EQ(row->valueTextField()->placeholder(), "请输入药品名称");
    EXPECT_EQ(row->updateValue(), "舒和感冒颗粒");
    row->valueTextField()->setText("改");
    EXPECT_EQ(row->updateValue(), "改");
}

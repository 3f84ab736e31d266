// Key/value rows: the frame they need, wrapping, the empty value, fonts set late, and a key too
// long for its share of the row (it wraps; the value stays inside the row).
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Label.h"
#include "style/Palette.h"
#include "widgets/TLFormItem.h"
#include "widgets/TLUpdateFormItem.h"

using namespace plat;
using widgettest::rectNear;

namespace {

// Rows add the key label first, so index 0 is the key label and index 1 the value label of a
// detail row.
Label& labelAt(View& v, std::size_t i) {
    return static_cast<Label&>(*v.subviews().at(i));
}

// Gives the height of text word-wrapped at 14 points within width, with no line limit. The tests
// compare row layouts against it.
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
    // Value width is the row's 296, less the key width plus its 20-point gap, less 20 for the
    // 10-point margins on each side.
    const double vw = 296 - (key.width + 20) - 20;
    TextLayoutOptions o;
    o.font = f14;
    o.maxWidth = vw;
    o.numberOfLines = 0;
    o.lineBreak = LineBreakMode::WordWrap;
    // The value is chosen to take three lines at that width, so the row is about three line
    // heights plus 20 points of top and bottom padding.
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
    // With no LABEL_VALUE the value label is empty and the row is just its 20 points of padding.
    // Key colour and font default to black and 14 points.
    EXPECT_DOUBLE_EQ(row->itemFrame().height(), 20);
    EXPECT_EQ(labelAt(*row, 1).text(), "");
    EXPECT_EQ(row->keyColor(), Color::black());
    EXPECT_EQ(row->keyFont(), Font::systemFont(14));
}

TEST(FormItemTest, FontsAndColoursSetLaterChangeNothingOnScreen) {
    auto row = std::make_shared<TLFormItem>(
        Rect(0, 0, 296, 30), nlohmann::json{{"LABEL_NAME", "剂型:"}, {"LABEL_VALUE", "片剂"}});
    const Rect before = row->itemFrame();
    // itemFrame and the labels keep the styles given at construction. Setters called afterwards
    // neither relayout nor restyle them.
    row->setValueFont(Font::systemFont(30));
    row->setKeyColor(Color::rgb(255, 0, 0));
    EXPECT_EQ(row->itemFrame(), before);
    EXPECT_EQ(labelAt(*row, 0).textColor(), Color::black());
    EXPECT_EQ(labelAt(*row, 1).font(), Font::systemFont(14));
}

TEST(FormItemTest, AKeyTooLongForItsShareWrapsAndTheValueStaysInTheRow) {
    struct Case {
        double width;
        std::string key, value;
    };
    const Case cases[] = {
        {296, "这是一个非常非常非常非常非常非常长的键名称:", "片剂"},
        {200,
         "这是一个非常非常非常非常非常非常长的键名称:", "值 value，会折成好几行的一段较长的值"},
        {296, "Storage conditions and instructions for pharmacists:", "2-8℃"},
    };
    const Font f14 = Font::systemFont(14);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto row = std::make_shared<TLFormItem>(
            Rect(0, 0, c.width, 30),
            nlohmann::json{{"LABEL_NAME", c.key}, {"LABEL_VALUE", c.value}}, f14, f14,
            palette::secondaryText, palette::bodyText);
        const Label& key = labelAt(*row, 0);
        const Label& value = labelAt(*row, 1);
        // The key's column is capped at kMaximumKeyShare of the row width less 40 points of
        // margins and gap. Each case's key is wider than that on one line.
        const double share = (c.width - 40) * TLFormItem::kMaximumKeyShare;
        ASSERT_GT(TextMeasurer::singleLineSize(c.key, f14).width, share);
        // The key wraps in its capped column, whole.
        EXPECT_DOUBLE_EQ(key.width(), share);
        EXPECT_EQ(key.numberOfLines(), 0);
        EXPECT_DOUBLE_EQ(key.height(), wrapped(c.key, share));
        // The value starts 20 points after it and keeps the 10-point right margin.
        EXPECT_DOUBLE_EQ(value.x(), key.frame().maxX() + 20);
        EXPECT_DOUBLE_EQ(value.frame().maxX(), c.width - 10);
        EXPECT_DOUBLE_EQ(value.height(), wrapped(c.value, value.width()));
        // The row holds the taller of the two.
        EXPECT_DOUBLE_EQ(row->itemFrame().height(), std::max(key.height(), value.height()) + 20);
    }
}

TEST(FormItemTest, UpdateRowPutsTheValueInATextField) {
    auto row = std::make_shared<TLUpdateFormItem>(
        Rect(0, 10, 300, 30), nlohmann::json{{"LABEL_NAME", "药品名称"},
                                             {"LABEL_VALUE", "舒和感冒颗粒"},
                                             {"PLACE_HOLDER", "请输入药品名称"}});
    // The update row uses a fixed 80-point key. Its value area, 300 - 120 = 180 wide, starts at
    // 110 (10 margin + 80 key + 20 gap).
    const double vw = 300 - 120;
    EXPECT_TRUE(rectNear(row->itemFrame(), Rect(0, 10, 300, wrapped("舒和感冒颗粒", vw) + 20)));
    EXPECT_EQ(labelAt(*row, 0).frame().width(), 80);
    EXPECT_EQ(labelAt(*row, 0).textColor(), palette::bodyText);
    EXPECT_TRUE(
        rectNear(row->rightView()->frame(), Rect(110, 10, vw, wrapped("舒和感冒颗粒", vw))));
    // The text field lives inside rightView. updateValue reads the field's current text, so typing
    // changes it.
    EXPECT_EQ(row->valueTextField()->superview(), row->rightView().get());
    EXPECT_EQ(row->valueTextField()->placeholder(), "请输入药品名称");
    EXPECT_EQ(row->updateValue(), "舒和感冒颗粒");
    row->valueTextField()->setText("改");
    EXPECT_EQ(row->updateValue(), "改");
}

/*
 * Checks that a Label takes its sizes from TextMeasurer and that its layout settings change them:
 * the one-line size, wrapping at a width, line spacing, a line cap, sizeToFit, shrinking the font
 * to fit and a vertically centred text rect. Each step sets the font and the text first, because
 * every size asserted follows from them.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Label.h"

using namespace plat;

TEST(LabelText, ChineseTextSizesComeFromTheOneMeasurer) {
    Label label;
    label.setFont(Font::systemFont(14));
    label.setText("网络异常，请查看当前设备的网络状态");
    const Size one = label.sizeThatFits({0, 0});
    // A zero width measures a single line, and it must equal the measurer's own single-line size
    // for the same text and font.
    EXPECT_EQ(one, TextMeasurer::singleLineSize(label.text(), label.font()));
    // CJK glyphs are about one em wide: 17 characters at 14 points.
    EXPECT_GT(one.width, 17 * 14 * 0.85);
    EXPECT_LT(one.width, 17 * 14 * 1.15);
    EXPECT_GE(one.height, 14);

    // Wrapped at a width: several lines, never wider than the width.
    label.setNumberOfLines(0);
    const Size wrapped = label.sizeThatFits({100, 0});
    EXPECT_LE(wrapped.width, 100);
    const double line = label.font().lineHeight();
    // At 100 points about 7 glyphs of 14 points fit on a line, so 17 glyphs need at least three
    // lines; the half point allows for rounding.
    EXPECT_GE(wrapped.height, 3 * line - 0.5);

    // Line spacing adds between lines; a line limit caps the height.
    label.setLineSpacing(5);
    const Size spaced = label.sizeThatFits({100, 0});
    TextLayoutOptions o = label.layoutOptions();
    o.maxWidth = 100;
    o.lineBreak = LineBreakMode::WordWrap;
    const int lines = TextMeasurer::lineCount(label.text(), o);
    EXPECT_GE(lines, 3);
    // Spacing goes only between lines, so n lines gain 5 × (n − 1): three lines gain 10. The
    // tolerance covers rounding.
    EXPECT_NEAR(spaced.height - wrapped.height, 5.0 * (lines - 1), 1.01);
    label.setNumberOfLines(2);
    label.setLineSpacing(0);
    const Size two = label.sizeThatFits({100, 0});
    // A cap of two lines limits the height to two line heights even though the text needs more.
    EXPECT_NEAR(two.height, 2 * line, 1.01);

    // sizeToFit keeps the origin.
    label.setNumberOfLines(1);
    label.setFrame(Rect(50, 60, 200, 40));
    label.sizeToFit();
    // With one line, sizeToFit gives the size measured first and leaves the origin at (50, 60).
    EXPECT_EQ(label.frame(), Rect(Point{50, 60}, one));
}

TEST(LabelText, ShrinksToFitAndCentresVertically) {
    Label label(Rect(0, 0, 120, 40));
    label.setFont(Font::systemFont(16));
    label.setText("请在设置中打开定位功能");  // 11 characters: about 176 points at 16
    EXPECT_EQ(label.effectiveFont(), Font::systemFont(16));
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumScaleFactor(0.5);
    // With shrinking on and a 0.5 floor, the effective font lies between 8 and 16 points and fits
    // the 120-point width; before shrinking was turned on it was the set font.
    const Font f = label.effectiveFont();
    EXPECT_LT(f.pointSize, 16);
    EXPECT_GE(f.pointSize, 8);
    EXPECT_LE(TextMeasurer::singleLineSize(label.text(), f).width, 120);

    const Rect r = label.textRectForBounds(label.bounds());
    // The text rect is centred on y 20, half of the 40-point height.
    EXPECT_NEAR(r.midY(), 20, 0.01);
    EXPECT_LE(r.height(), 40);
    EXPECT_EQ(label.accessibleText(), "请在设置中打开定位功能");
}

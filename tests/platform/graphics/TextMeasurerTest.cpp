#include <gtest/gtest.h>

#include "platform/graphics/TextMeasurer.h"

using namespace plat;

namespace {

const std::string kShort = "药品查询";
const std::string kLong =
    "扫描药品包装上的监管码，即可查询药品的真伪、生产企业、批号和有效期等信息。";

TEST(TextMeasurer, UsesThePinnedFont) {
    EXPECT_EQ(TextMeasurer::fontFamily(), "WenQuanYi Micro Hei");
}

TEST(TextMeasurer, ChineseSingleLineWidthsAreStableAndProportional) {
    // Ideographs of this font are one em wide: four characters at 16 pt are 64 pt.
    Size s = TextMeasurer::singleLineSize(kShort, Font::systemFont(16));
    EXPECT_EQ(s.width, 64);
    EXPECT_GE(s.height, 16);
    EXPECT_LE(s.height, 24);
    // Same again (cache or not), and twice the size is twice as wide.
    EXPECT_EQ(TextMeasurer::singleLineSize(kShort, Font::systemFont(16)), s);
    EXPECT_EQ(TextMeasurer::singleLineSize(kShort, Font::systemFont(32)).width, 128);
    // Bold is synthesized from the same face: never narrower.
    EXPECT_GE(TextMeasurer::singleLineSize(kShort, Font::boldSystemFont(16)).width, 64);
    EXPECT_EQ(TextMeasurer::singleLineSize("", Font::systemFont(16)).width, 0);
}

TEST(TextMeasurer, LineHeightMatchesOneLine) {
    Font f = Font::systemFont(15);
    EXPECT_NEAR(f.lineHeight(), TextMeasurer::singleLineSize("中", f).height, 1.0);
    EXPECT_GT(Font::systemFont(30).lineHeight(), f.lineHeight() * 1.9);
}

TEST(TextMeasurer, WrapsAtWidthWithLineSpacingAndLimits) {
    Font f = Font::systemFont(14);
    double line = TextMeasurer::singleLineSize("中", f).height;
    struct Case {
        int numberOfLines;
        double spacing;
        LineBreakMode mode;
        int expectedLines;
    };
    // kLong is 38 characters of 14 pt; at 140 pt (10 per line) it takes 4 lines.
    const Case cases[] = {
        {0, 0, LineBreakMode::WordWrap, 4},     {0, 4, LineBreakMode::WordWrap, 4},
        {2, 0, LineBreakMode::WordWrap, 2},     {2, 3, LineBreakMode::TruncateTail, 2},
        {1, 0, LineBreakMode::TruncateTail, 1}, {0, 0, LineBreakMode::CharWrap, 4},
    };
    for (const auto& c : cases) {
        TextLayoutOptions o;
        o.font = f;
        o.maxWidth = 140;
        o.numberOfLines = c.numberOfLines;
        o.lineSpacing = c.spacing;
        o.lineBreak = c.mode;
        SCOPED_TRACE(testing::Message() << "lines " << c.numberOfLines << " spacing " << c.spacing);
        EXPECT_EQ(TextMeasurer::lineCount(kLong, o), c.expectedLines);
        Size s = TextMeasurer::sizeOf(kLong, o);
        EXPECT_LE(s.width, 140);
        EXPECT_GE(s.width, 126);
        double expected = c.expectedLines * line + (c.expectedLines - 1) * c.spacing;
        EXPECT_NEAR(s.height, expected, 2.0);
    }
}

TEST(TextMeasurer, LineFeedsBreakLinesWithoutAWidth) {
    TextLayoutOptions o;
    o.font = Font::systemFont(12);
    o.numberOfLines = 0;
    EXPECT_EQ(TextMeasurer::lineCount("第一行\n第二行\n第三行", o), 3);
    o.numberOfLines = 2;
    EXPECT_EQ(TextMeasurer::lineCount("第一行\n第二行\n第三行", o), 2);
}

TEST(TextMeasurer, TailTruncationKeepsOneLineWithinWidth) {
    TextLayoutOptions o;
    o.font = Font::systemFont(16);
    o.maxWidth = 100;
    o.numberOfLines = 1;
    o.lineBreak = LineBreakMode::TruncateTail;
    Size s = TextMeasurer::sizeOf(kLong, o);
    EXPECT_LE(s.width, 100);
    EXPECT_GT(s.width, 60);
    EXPECT_NEAR(s.height, Font::systemFont(16).lineHeight(), 1.0);
    // Text that fits is not touched.
    EXPECT_EQ(TextMeasurer::sizeOf("药品", o).width, 32);
}

TEST(TextMeasurer, BrokenUtf8IsMeasuredNotRejected) {
    // A cut multi-byte character: measured like the text with a replacement mark.
    std::string broken = std::string("药品") + "\xe5\x93";
    Size s = TextMeasurer::singleLineSize(broken, Font::systemFont(16));
    EXPECT_GT(s.width, 32);
    EXPECT_LE(s.width, 64);
}

TEST(TextMeasurer, ShrinkToFit) {
    Font f = Font::systemFont(20);
    // 10 ideographs: 200 pt at 20 pt.
    const std::string ten = "一二三四五六七八九十";
    EXPECT_EQ(TextMeasurer::fittingFontSize(ten, f, 250, 0.5), 20);
    EXPECT_EQ(TextMeasurer::fittingFontSize(ten, f, 150, 0.5), 15);
    EXPECT_EQ(TextMeasurer::fittingFontSize(ten, f, 151, 0.5), 15);
    // Never below the minimum scale, even when nothing fits.
    EXPECT_EQ(TextMeasurer::fittingFontSize(ten, f, 20, 0.5), 10);
}

}  // namespace

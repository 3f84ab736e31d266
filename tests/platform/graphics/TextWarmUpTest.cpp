// Warming text up ahead of need: what is measured afterwards is what would have been measured
// cold, a worker may warm while the main thread lays out, and odd texts cost nothing wrong.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/graphics/TextMeasurer.h"

using namespace plat;

namespace {

TEST(TextWarmUp, LeavesTheMeasurementALabelWouldHaveTaken) {
    // A size no other test uses, so the warm-up is this font's first text. Ideographs are one
    // em wide whatever the drawing scale the warm-up drew at.
    struct Case {
        Font font;
        double scale;
    };
    for (const Case& c : {Case{Font::systemFont(23.5), 2}, Case{Font::boldSystemFont(21.5), 3},
                          Case{Font::systemFont(19.5), 1}}) {
        SCOPED_TRACE(c.font.pointSize);
        TextMeasurer::warmUp("药品查询", c.font, c.scale);
        const Size warmed = TextMeasurer::singleLineSize("药品查询", c.font);
        if (!c.font.bold) {
            EXPECT_EQ(warmed.width, 4 * c.font.pointSize);
        }
        EXPECT_GE(warmed.width, 4 * c.font.pointSize);
        EXPECT_GE(warmed.height, c.font.pointSize);
        // A text of the same font not warmed measures as ever beside it.
        EXPECT_GE(TextMeasurer::singleLineSize("监管码", c.font).width, 3 * c.font.pointSize);
    }
}

TEST(TextWarmUp, AWorkerWarmsWhileTheMainThreadLaysOut) {
    const Font font = Font::systemFont(15.5);
    TextLayoutOptions options;
    options.font = font;
    options.numberOfLines = 0;
    options.maxWidth = 40;
    const std::string text = "扫描药品包装上的监管码";
    const Size alone = TextMeasurer::sizeOf(text, options);

    std::thread worker([] {
        for (int i = 0; i < 40; ++i)
            TextMeasurer::warmUp("颗粒胶囊片注射液" + std::to_string(i),
                                 Font::systemFont(15.5 + i % 3), 2);
    });
    for (int i = 0; i < 40; ++i) {
        // A width a hair different each time, so each is laid out rather than found cached.
        options.maxWidth = 40 + i * 0.001;
        EXPECT_EQ(TextMeasurer::sizeOf(text, options), alone) << i;
    }
    worker.join();
}

TEST(TextWarmUp, OddTextsAreHarmless) {
    const Font font = Font::systemFont(17.5);
    TextMeasurer::warmUp("", font, 2);
    TextMeasurer::warmUp(std::string("\xff\xfe broken \xc3", 12), font, 2);
    // Far wider than any screen: the off-screen image is bounded, the measurement is not.
    const std::string wide(3000, 'W');
    TextMeasurer::warmUp(wide, font, 4);
    EXPECT_GT(TextMeasurer::singleLineSize(wide, font).width, 4096);
    TextMeasurer::warmUp("第一行\n第二行\n第三行", font, 2);
    EXPECT_EQ(TextMeasurer::singleLineSize("药品", font).width, 35);
}

}  // namespace

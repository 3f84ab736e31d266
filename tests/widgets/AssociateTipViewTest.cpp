// The tip strip: band, wrapped text limited to four lines, icon beside the text, and the close
// button that runs its callback and removes the strip.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/AssociateTipView.h"

using namespace plat;

namespace {
class AssociateTipViewTest : public widgettest::WidgetTest {
  protected:
    // Relies on the order of topMessageView's subviews: the text label first and the icon second.
    // These casts break if that order changes.
    static Label& textLabel(AssociateTipView& tip) {
        return static_cast<Label&>(*tip.topMessageView()->subviews().at(0));
    }
    static ImageView& icon(AssociateTipView& tip) {
        return static_cast<ImageView&>(*tip.topMessageView()->subviews().at(1));
    }
    // The close button is a direct subview of the tip, not of topMessageView. nullptr means the
    // tip was made without one.
    static Button* closeButton(AssociateTipView& tip) {
        for (const auto& v : tip.subviews())
            if (auto* b = dynamic_cast<Button*>(v.get())) return b;
        return nullptr;
    }
};
}  // namespace

TEST_F(AssociateTipViewTest, OneLineTextIsCentredWithTheIconBesideIt) {
    auto tip =
        std::make_shared<AssociateTipView>(Rect(0, 100, 200, 60), "温馨提示", nullptr, false);
    EXPECT_EQ(tip->topMessageView()->frame(), Rect(0, 0, 320, 60));  // the screen's width
    EXPECT_EQ(tip->topMessageView()->backgroundColor(), Color::rgb(255, 254, 196));
    EXPECT_EQ(tip->backgroundColor(), Color::clear());
    Label& label = textLabel(*tip);
    // The label starts at x 40, 12 points past the 16-point icon that spans 12 to 28. The icon
    // sits 2 points below the label's top.
    EXPECT_DOUBLE_EQ(label.x(), 40);
    EXPECT_DOUBLE_EQ(label.y(), (60 - label.height()) / 2);
    EXPECT_EQ(icon(*tip).frame(), Rect(12, label.y() + 2, 16, 16));
    EXPECT_TRUE(icon(*tip).image());  // "ico_Unfinished" from the bundle
    EXPECT_EQ(closeButton(*tip), nullptr);
    EXPECT_FALSE(tip->block());
}

TEST_F(AssociateTipViewTest, LongTextShowsFourLinesInAFullHeightFrame) {
    std::string text;
    // Twelve repeats of the phrase need far more than four lines at 14 points within the available
    // width.
    for (int i = 0; i < 12; ++i) text += "药品电子监管码提示文字";
    auto tip = std::make_shared<AssociateTipView>(Rect(0, 0, 320, 60), text, nullptr, false);
    Label& label = textLabel(*tip);
    EXPECT_EQ(label.numberOfLines(), 4);
    // Without a close button the label loses 48 + 16 points of the strip's width. With one (next
    // test) it loses 48 + 32 instead.
    EXPECT_LE(label.width(), 320 - 48 - 16);
    EXPECT_GT(label.height(), 4 * Font::systemFont(14).lineHeight());  // the whole text's height
    EXPECT_LT(label.y(), 0);  // still centred on the 60-point strip, so it reaches past it
    EXPECT_DOUBLE_EQ(label.y() + label.height() / 2, 30);
}

TEST_F(AssociateTipViewTest, CloseButtonRunsTheCallbackThenRemovesTheStrip) {
    int calls = 0;
    bool attachedDuringCall = false;
    std::shared_ptr<AssociateTipView> tip;
    // tip is declared first so the callback can capture it by reference and see whether the strip
    // is still attached while the callback runs.
    tip = std::make_shared<AssociateTipView>(Rect(0, 100, 320, 60), "可关闭的提示", [&] {
        ++calls;
        attachedDuringCall = tip->superview() != nullptr;
    });
    window->addSubview(tip);
    EXPECT_TRUE(tip->isShowCloseBtn());
    Button* close = closeButton(*tip);
    ASSERT_TRUE(close);
    // A 26-point button, 12 from the right edge and 10 from the top: x = 320 - 12 - 26 = 282.
    EXPECT_EQ(close->frame(), Rect(320 - 12 - 26, 10, 26, 26));
    EXPECT_LE(textLabel(*tip).width(), 320 - 48 - 32);
    EXPECT_TRUE(tapView(*close));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(attachedDuringCall);
    EXPECT_EQ(tip->superview(), nullptr);
}

TEST_F(AssociateTipViewTest, CloseWithoutCallbackOnlyRemoves) {
    // The last argument true asks for the close button even with a null callback.
    auto tip = std::make_shared<AssociateTipView>(Rect(0, 100, 320, 60), "提示", nullptr, true);
    window->addSubview(tip);
    EXPECT_TRUE(tapView(*closeButton(*tip)));
    EXPECT_EQ(tip->superview(), nullptr);
}

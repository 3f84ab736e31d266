// The text view with a placeholder: the label made at the first draw, shown and hidden as the
// view's own text changes, setText, the limit with a refused paste that keeps the keyboard.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "style/Palette.h"
#include "widgets/ZXTextView.h"

using namespace plat;

namespace {
// Each test works inside the fixture's window, so taps and sent text reach the view under test and
// the shared keyboard and toast state can be checked.
class ZXTextViewTest : public widgettest::WidgetTest {
  protected:
    // A 320×120 view at y=100 with a 14-point system font, added to the window so taps and
    // keyboard input reach it.
    std::shared_ptr<ZXTextView> make() {
        auto v = std::make_shared<ZXTextView>(Rect(0, 100, 320, 120));
        v->setFont(Font::systemFont(14));
        window->addSubview(v);
        return v;
    }
    // Renders the view's content into an offscreen canvas at scale 1; the placeholder label only
    // appears during drawContent, so tests call this to make it.
    static void draw(ZXTextView& v) {
        Canvas canvas(v.size(), 1);
        v.drawContent(canvas.context(), v.bounds());
    }
    // Returns -1 when no label exists, so an expected 0 or 1 also fails if the label was never
    // made.
    static double placeholderAlpha(ZXTextView& v) {
        return v.placeHolderLabel() ? v.placeHolderLabel()->alpha() : -1;
    }
};
}  // namespace

// With no placeholder set, neither a draw nor text changes create a label or a subview with the
// placeholder tag.
TEST_F(ZXTextViewTest, EmptyPlaceholderMakesNoLabel) {
    auto v = make();
    draw(*v);
    v->setText("x");
    v->setText("");
    EXPECT_FALSE(v->placeHolderLabel());
    EXPECT_FALSE(v->viewWithTag(ZXTextView::kPlaceholderTag));
}

TEST_F(ZXTextViewTest, PlaceholderFollowsTypingAndSetText) {
    auto v = make();
    v->setPlaceholder("请留下您的意见，它将是我们前进的动力。");
    EXPECT_FALSE(v->placeHolderLabel());  // made at the first draw
    draw(*v);
    auto label = v->placeHolderLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->tag(), ZXTextView::kPlaceholderTag);
    EXPECT_EQ(label->frame().origin, (Point{8, 8}));
    EXPECT_GT(label->height(), 0);
    EXPECT_EQ(label->textColor(), palette::secondaryText);
    // The label is the first subview, so it sits behind anything else the view holds.
    EXPECT_EQ(v->subviews().front(), label);
    EXPECT_EQ(placeholderAlpha(*v), 1);
    // Drawing again asks for no further drawing (a live window would otherwise redraw forever).
    const auto changes = window->changeCount();
    draw(*v);
    EXPECT_EQ(window->changeCount(), changes);

    // The tap makes the view first responder, so the window's sent text and keys go to it.
    EXPECT_TRUE(tapView(*v));
    ASSERT_TRUE(v->isFirstResponder());
    window->sendText("好");
    EXPECT_EQ(placeholderAlpha(*v), 0);
    window->sendKey(Key::Backspace);
    EXPECT_EQ(placeholderAlpha(*v), 1);
    v->setText("已发送");
    EXPECT_EQ(placeholderAlpha(*v), 0);
    v->setText("");
    EXPECT_EQ(placeholderAlpha(*v), 1);
}

TEST_F(ZXTextViewTest, PlaceholderSetAfterDrawingWaitsForTheNextDraw) {
    auto v = make();
    draw(*v);
    v->setPlaceholder("稍后");
    EXPECT_FALSE(v->placeHolderLabel());
    draw(*v);
    ASSERT_TRUE(v->placeHolderLabel());
    EXPECT_EQ(v->placeHolderLabel()->text(), "稍后");
}

// Typing or emptying text in another text view must not touch this view's placeholder; only this
// view's own non-empty text keeps alpha at 0.
TEST_F(ZXTextViewTest, OtherTextViewsLeaveThePlaceholderAsItsOwnTextDemands) {
    auto v = make();
    v->setPlaceholder("占位");
    draw(*v);
    v->setText("有内容");
    auto other = std::make_shared<TextView>(Rect(0, 300, 320, 60));
    window->addSubview(other);
    other->becomeFirstResponder();
    window->sendText("别处");
    EXPECT_EQ(placeholderAlpha(*v), 0);
    other->setText("");
    window->sendText("");
    window->sendKey(Key::Backspace);
    EXPECT_EQ(placeholderAlpha(*v), 0);
}

// With a limit of 200: 190 'a' fit; 20 'b' would make 210, so the whole paste is refused and a
// toast names the limit. 10 'c' reach exactly 200 and are kept. "d" and Return would each make 201
// and are refused without a toast. Backspace leaves 199.
TEST_F(ZXTextViewTest, LimitRefusesOverflowIncludingLineBreaksAndKeepsTheKeyboard) {
    auto v = make();
    v->setLargeTextLength(200);
    EXPECT_EQ(v->helper()->largeTextLength(), 200);
    // Setting the limit installs the helper as the view's delegate, which is what checks each
    // edit.
    EXPECT_EQ(v->delegate(), v->helper().get());
    EXPECT_TRUE(tapView(*v));
    window->sendText(std::string(190, 'a'));
    window->sendText(std::string(20, 'b'));  // a paste over the limit
    EXPECT_EQ(v->text().size(), 190u);
    EXPECT_TRUE(v->isFirstResponder());
    EXPECT_TRUE(KeyboardManager::shared().isKeyboardVisible());
    auto toasts = ToastPresenter::shared().visibleToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->text(), "内容过长，最多可输入200个字符");
    // Clearing the toast so the later check sees only toasts raised by the single keys.
    ToastPresenter::shared().hideAll();
    window->sendText(std::string(10, 'c'));
    EXPECT_EQ(v->text().size(), 200u);
    window->sendText("d");
    window->sendKey(Key::Return);
    EXPECT_EQ(v->text().size(), 200u);
    EXPECT_TRUE(ToastPresenter::shared().visibleToasts().empty());  // single keys stop quietly
    window->sendKey(Key::Backspace);
    EXPECT_EQ(v->text().size(), 199u);
}

TEST_F(ZXTextViewTest, BuiltWithABorderAndNoLimit) {
    auto v = make();
    EXPECT_EQ(v->layer().borderColor(), palette::secondaryText);
    EXPECT_EQ(v->layer().borderWidth(), 0.5);
    EXPECT_EQ(v->layer().cornerRadius(), 5);
    EXPECT_EQ(v->placeholder(), "");
    EXPECT_TRUE(tapView(*v));
    window->sendText(std::string(500, 'x'));
    EXPECT_EQ(v->text().size(), 500u);
    int rets = 0;
    v->setRetBlock([&] { ++rets; });
    // Ending the edit calls the block set by setRetBlock exactly once.
    v->textViewEndEdit();
    EXPECT_EQ(rets, 1);
}

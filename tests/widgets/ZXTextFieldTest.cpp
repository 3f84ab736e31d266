// The length-limited text field: limits 0, negative and 20 with typing, pastes over and within
// the limit (a refused paste closes the keyboard and says why), selections, deletions, a replaced
// delegate, Return, the text rectangle and the layer styling.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Toast.h"
#include "widgets/ZXTextField.h"

using namespace plat;

namespace {
class ZXTextFieldTest : public widgettest::WidgetTest {
  protected:
    // Makes a field with the given limit, adds it to the window and taps it, so it is first
    // responder before any typing.
    std::shared_ptr<ZXTextField> field(std::int64_t limit) {
        auto f = std::make_shared<ZXTextField>(Rect(12, 100, 296, 45));
        f->setLargeTextLength(limit);
        window->addSubview(f);
        EXPECT_TRUE(tapView(*f));
        EXPECT_TRUE(f->isFirstResponder());
        return f;
    }
    // n characters cycling through 0–9; for example, digits(12) is "012345678901".
    static std::string digits(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char('0' + i % 10);
        return s;
    }
};
}  // namespace

// For limits 0 and -5, two sends of 30 characters all land (60 in all) and the keyboard stays up.
TEST_F(ZXTextFieldTest, NoLimitAtZeroOrBelow) {
    for (std::int64_t limit : {0, -5}) {
        auto f = field(limit);
        window->sendText(digits(30));
        window->sendText(digits(30));
        EXPECT_EQ(f->text().size(), 60u) << limit;
        EXPECT_TRUE(f->isFirstResponder());
        f->removeFromSuperview();
    }
}

// 19 plus 1 reaches exactly 20. The next single character is refused quietly: no toast, and the
// keyboard stays up.
TEST_F(ZXTextFieldTest, TypingStopsAtTwentyAndTheKeyboardStays) {
    auto f = field(20);
    window->sendText(digits(19));
    window->sendText("9");
    EXPECT_EQ(f->text(), digits(19) + "9");
    window->sendText("1");
    EXPECT_EQ(f->text().size(), 20u);
    EXPECT_TRUE(f->isFirstResponder());
    EXPECT_TRUE(KeyboardManager::shared().isKeyboardVisible());
    EXPECT_TRUE(ToastPresenter::shared().visibleToasts().empty());  // a key stopping is plain
}

// 15 plus a 6-character paste makes 21, over 20, so the paste is refused whole. The field resigns
// and a toast states the limit. After a new tap, a paste making exactly 20 is accepted.
TEST_F(ZXTextFieldTest, PasteOverTheLimitIsRefusedWholeAndClosesTheKeyboard) {
    auto f = field(20);
    window->sendText(digits(15));
    EXPECT_TRUE(ToastPresenter::shared().visibleToasts().empty());
    window->sendText("123456");  // 21 in all
    EXPECT_EQ(f->text(), digits(15));
    EXPECT_FALSE(f->isFirstResponder());
    EXPECT_FALSE(KeyboardManager::shared().isKeyboardVisible());
    // The user is told why nothing was pasted.
    auto toasts = ToastPresenter::shared().visibleToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->text(), "内容过长，最多可输入20个字符");
    ToastPresenter::shared().hideAll();
    EXPECT_TRUE(tapView(*f));
    window->sendText("12345");  // exactly 20
    EXPECT_EQ(f->text(), digits(15) + "12345");
    EXPECT_TRUE(f->isFirstResponder());
}

// 药 counts 1 unit and 😀 counts 2, making 3. A second 😀 would make 5, over the limit of 4, so it is
// refused. "a" then brings the total to exactly 4.
TEST_F(ZXTextFieldTest, LimitCountsUtf16Units) {
    auto f = field(4);
    window->sendText("药😀");  // 3 units
    window->sendText("😀");    // would be 5
    EXPECT_EQ(f->text(), "药😀");
    // Two units at once count as a paste, even for one typed character: the keyboard closes.
    EXPECT_FALSE(f->isFirstResponder());
    EXPECT_TRUE(tapView(*f));
    window->sendText("a");
    EXPECT_EQ(f->text(), "药😀a");
}

// Replacing a 3-character selection with 1 character at the limit gives 20 − 3 + 1 = 18. setText
// can exceed the limit (25). Backspace still works (24), but typing at 24 is refused.
TEST_F(ZXTextFieldTest, SelectionReplacedAtTheLimitAndDeletionsAlwaysPass) {
    auto f = field(20);
    window->sendText(digits(20));
    f->setSelectedRange(TextRange{2, 3});
    window->sendText("x");  // 3 out, 1 in
    EXPECT_EQ(f->text().size(), 18u);
    f->setText(digits(25));  // the program is not held to the limit
    window->sendKey(Key::Backspace);
    EXPECT_EQ(f->text().size(), 24u);
    window->sendText("1");
    EXPECT_EQ(f->text().size(), 24u);
}

// Setting a screen's own delegate displaces the limiting helper, so 6 characters pass a limit of
// 3.
TEST_F(ZXTextFieldTest, ScreenDelegateReplacesTheLimit) {
    auto f = field(3);
    TextFieldDelegate plain;
    f->setDelegate(&plain);
    window->sendText("123456");
    EXPECT_EQ(f->text(), "123456");
    f->setDelegate(nullptr);
}

// Return runs the callback once and ends editing. After removeNotification, Return neither ends
// editing nor runs the callback.
TEST_F(ZXTextFieldTest, ReturnEndsEditingAndRunsTheCallback) {
    auto f = field(20);
    int rets = 0;
    f->setRetBlock([&] { ++rets; });
    window->sendKey(Key::Return);
    EXPECT_EQ(rets, 1);
    EXPECT_FALSE(f->isFirstResponder());
    // Without the end-on-exit target Return leaves the keyboard up.
    f->removeNotification();
    EXPECT_TRUE(tapView(*f));
    window->sendKey(Key::Return);
    EXPECT_TRUE(f->isFirstResponder());
    EXPECT_EQ(rets, 1);
}

// The text and editing rects are inset 10 horizontally and 5 vertically: 200×40 becomes 180×30.
// The layer takes the border width, corner radius and red shadow at layout.
TEST_F(ZXTextFieldTest, StyleTextRectAndLayer) {
    auto f = std::make_shared<ZXTextField>(Rect(0, 0, 200, 40));
    EXPECT_EQ(f->font(), Font::systemFont(14));
    EXPECT_EQ(f->backgroundColor(), Color::white());
    EXPECT_EQ(f->tintColor(), Color::rgb(0, 122, 255));
    EXPECT_EQ(f->clearButtonMode(), TextFieldViewMode::WhileEditing);
    EXPECT_EQ(f->delegate(), f->textFieldDelegateHelper().get());
    EXPECT_EQ(f->textFieldDelegateHelper()->textField(), f.get());
    EXPECT_EQ(f->zxBorderWidth(), static_cast<double>(0.8f));
    EXPECT_EQ(f->textRectForBounds(f->bounds()), Rect(10, 5, 180, 30));
    EXPECT_EQ(f->editingRectForBounds(f->bounds()), Rect(10, 5, 180, 30));
    f->layoutIfNeeded();
    EXPECT_EQ(f->layer().borderWidth(), static_cast<double>(0.8f));
    EXPECT_EQ(f->layer().cornerRadius(), 5);
    EXPECT_EQ(f->layer().shadowOpacity(), 1);
    EXPECT_EQ(f->layer().shadowColor(), Color::rgb(255, 0, 0));

    // With the border width set to 0, the layer gets no border and no shadow, but keeps the corner
    // radius of 5.
    auto plain = std::make_shared<ZXTextField>(Rect(0, 0, 200, 40));
    plain->setZxBorderWidth(0);
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->layer().borderWidth(), 0);
    EXPECT_EQ(plain->layer().shadowOpacity(), 0);  // never above 0: no shadow
    EXPECT_EQ(plain->layer().cornerRadius(), 5);
}

// The flag is only stored: no recogniser is made, and none is added to the window.
TEST_F(ZXTextFieldTest, AutoHideKeyboardChangesNothing) {
    auto f = field(20);
    f->setAutoHideKeyboard(true);
    EXPECT_TRUE(f->autoHideKeyboard());
    EXPECT_FALSE(f->gesRecognizer());
    EXPECT_TRUE(window->gestureRecognizers().empty());
}

// addGesRecognizer installs the recogniser on the field's superview, the panel. A tap outside any
// ZXTextField calls closeKeyboard, and a tap on another ZXTextField does not. A callback answering
// false stops it too, and removal leaves the panel with no recognisers.
TEST_F(ZXTextFieldTest, OutsideTapRecogniserSkipsTheFieldAndAsksTheCallback) {
    auto panel = std::make_shared<View>(Rect(0, 0, 320, 400));
    window->addSubview(panel);
    auto f = std::make_shared<ZXTextField>(Rect(12, 100, 296, 45));
    panel->addSubview(f);
    struct Closing : ZXTextField {
        using ZXTextField::ZXTextField;
        int closes = 0;
        void closeKeyboard() override { ++closes; }
    };
    auto c = std::make_shared<Closing>(Rect(12, 200, 296, 45));
    panel->addSubview(c);
    c->addGesRecognizer();
    ASSERT_TRUE(c->gesRecognizer());
    window->tap({150, 300});  // outside both fields
    EXPECT_EQ(c->closes, 1);
    window->tap({150, 120});  // on a ZXTextField: not taken
    EXPECT_EQ(c->closes, 1);
    c->setGesRecognizerBlock([](GestureRecognizer&, const Touch&) { return false; });
    window->tap({150, 300});
    EXPECT_EQ(c->closes, 1);
    c->removeGesRecognizer();
    EXPECT_TRUE(panel->gestureRecognizers().empty());
}

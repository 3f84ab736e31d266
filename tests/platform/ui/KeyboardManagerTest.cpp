// The keyboard manager: keyboard notifications with the keyboard's frame, the content moved so
// the edited input stays 10 points above the keyboard, previous / next / done, and the keys
// typing through the same road as a hardware keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "UiTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

using namespace plat;

namespace {

// A fixture that records each keyboard notification's name and end frame in order, and gives each
// test a full-window content view to put its inputs in.
class KeyboardManagerTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        auto& center = NotificationCenter::defaultCenter();
        for (const char* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification,
                                 kKeyboardWillHideNotification, kKeyboardDidHideNotification}) {
            // Each observer pushes to both names and ends, so index i in one matches index i in
            // the other.
            tokens.emplace_back(center.addObserver(name, [this](const Notification& n) {
                names.push_back(n.name);
                ends.push_back(keyboardFrameEnd(n));
            }));
        }
        // A common parent for the test's inputs; most tests expect the manager to move this view
        // when an input would be covered.
        content = std::make_shared<View>(window->bounds());
        window->addSubview(content);
    }
    // The observer tokens and the content view are released before the base fixture's teardown.
    void TearDown() override {
        tokens.clear();
        content.reset();
        uitest::UiTest::TearDown();
    }
    std::shared_ptr<TextField> field(const Rect& frame) {
        auto f = std::make_shared<TextField>(frame);
        content->addSubview(f);
        return f;
    }
    // One manager is shared by all tests, so a test that changes its settings puts them back.
    KeyboardManager& km() { return KeyboardManager::shared(); }

    std::vector<ObserverToken> tokens;
    std::vector<std::string> names;
    std::vector<Rect> ends;
    std::shared_ptr<View> content;
};

// The full height of the shown keyboard plus its toolbar; a keyboard top at 308 in a 568-point
// window makes this 260.
const double kKeyboard = KeyboardManager::kKeyboardHeight + KeyboardManager::kToolbarHeight;

}  // namespace

TEST_F(KeyboardManagerTest, ShowAndHidePostTheKeyboardFrame) {
    auto f = field(Rect(10, 100, 200, 30));
    ASSERT_TRUE(f->becomeFirstResponder());
    ASSERT_EQ(names, (std::vector<std::string>{kKeyboardWillShowNotification,
                                               kKeyboardDidShowNotification}));
    // Full width, resting on the bottom edge: y 308, height 260.
    const Rect shown(0, 568 - kKeyboard, 320, kKeyboard);
    EXPECT_EQ(ends[0], shown);
    EXPECT_TRUE(km().isKeyboardVisible());
    EXPECT_EQ(km().keyboardFrame(), shown);
    // The keyboard view lives in the window's overlay, not in the content.
    EXPECT_EQ(km().keyboardView()->superview(), &window->overlay());
    EXPECT_EQ(km().currentInput(), f.get());
    f->resignFirstResponder();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[2], kKeyboardWillHideNotification);
    // The hide notification's end frame is the same size, placed just below the window at y 568.
    EXPECT_EQ(ends[2], Rect(0, 568, 320, kKeyboard));
    EXPECT_FALSE(km().isKeyboardVisible());
    EXPECT_EQ(km().currentInput(), nullptr);
}

TEST_F(KeyboardManagerTest, MovingBetweenInputsKeepsTheKeyboardUp) {
    auto a = field(Rect(10, 100, 200, 30));
    auto b = field(Rect(10, 150, 200, 30));
    a->becomeFirstResponder();
    // (50,165) is inside b, which spans y 150 to 180.
    window->tap({50, 165});
    EXPECT_TRUE(b->isFirstResponder());
    EXPECT_EQ(names.size(), 2u);  // shown once, never hidden in between
    EXPECT_EQ(km().currentInput(), b.get());
}

TEST_F(KeyboardManagerTest, CoveredInputMovesTheContentUpAndBackDown) {
    auto low = field(Rect(10, 480, 200, 30));  // the keyboard's top is at 308
    auto high = field(Rect(10, 60, 200, 30));
    low->becomeFirstResponder();
    const double keyboardTop = 568 - kKeyboard;
    EXPECT_EQ(km().movedView(), content.get());
    // The field spans y 480 to 510; to put its bottom 10 points above the keyboard's top at 308,
    // which is 298, the content moves up by 212.
    EXPECT_DOUBLE_EQ(low->frameInWindow().maxY(), keyboardTop - 10);
    // 298 - 510 = -212, the new content y.
    EXPECT_DOUBLE_EQ(content->y(), keyboardTop - 10 - 510);
    // An input that is not covered brings the content back to where it was.
    high->becomeFirstResponder();
    // high spans y 60 to 90, above the keyboard, so the content goes back to 0 and nothing stays
    // moved.
    EXPECT_DOUBLE_EQ(content->y(), 0);
    EXPECT_EQ(km().movedView(), nullptr);
    low->becomeFirstResponder();
    EXPECT_LT(content->y(), 0);
    // Resigning also restores the content.
    low->resignFirstResponder();
    EXPECT_DOUBLE_EQ(content->y(), 0);
}

TEST_F(KeyboardManagerTest, TallInputKeepsItsTopBelowTheStatusBar) {
    // It is 300 high, so putting its bottom at 298 would put its top at -2; its top is held at 20
    // instead, under the status bar.
    auto tv = std::make_shared<TextView>(Rect(10, 200, 300, 300));
    content->addSubview(tv);
    tv->becomeFirstResponder();
    EXPECT_DOUBLE_EQ(tv->frameInWindow().y(), 20);
}

TEST_F(KeyboardManagerTest, RootControllersViewIsWhatMoves) {
    auto controller = std::make_shared<ViewController>();
    window->setRootViewController(controller);
    auto f = std::make_shared<TextField>(Rect(10, 500, 200, 30));
    controller->view()->addSubview(f);
    f->becomeFirstResponder();
    // With a root controller set, its view is what moves; the field spans 500 to 530 and ends with
    // its bottom at 298.
    EXPECT_EQ(km().movedView(), controller->view().get());
    EXPECT_DOUBLE_EQ(f->frameInWindow().maxY(), 568 - kKeyboard - 10);
    f->resignFirstResponder();
    // Resigning returns that view to y 0.
    EXPECT_DOUBLE_EQ(controller->view()->y(), 0);
}

// A form in a scroll view under a bar (a screen's own navigation bar): the scroll view scrolls
// the input into sight, the bar and the screen stay where they are, and everything goes back
// when the keyboard goes.
TEST_F(KeyboardManagerTest, InputInAScrollViewScrollsItAndLeavesTheBarInPlace) {
    auto bar = std::make_shared<View>(Rect(0, 0, 320, 64));
    content->addSubview(bar);
    auto form = std::make_shared<ScrollView>(Rect(0, 64, 320, 504));
    form->setContentSize({320, 400});  // shorter than the scroll view: it cannot scroll yet
    content->addSubview(form);
    auto low = std::make_shared<TextField>(Rect(10, 350, 200, 30));
    auto tall = std::make_shared<TextView>(Rect(10, 150, 300, 240));
    // The form spans window y 64 to 568; low sits at 350 to 380 in the form, which is 414 to 444
    // in the window.
    form->addSubview(low);
    form->addSubview(tall);
    const double keyboardTop = 568 - kKeyboard;

    low->becomeFirstResponder();
    EXPECT_EQ(km().movedView(), form.get());
    EXPECT_DOUBLE_EQ(low->frameInWindow().maxY(), keyboardTop - 10);
    // 444 - 298 = 146 is the scroll offset that lifts low's bottom to 298 without moving any view.
    EXPECT_DOUBLE_EQ(form->contentOffset().y, 444 - (keyboardTop - 10));
    // A bottom inset of 260, the keyboard's height, lets 400-high content scroll in a 504-high
    // view: the farthest offset becomes 400 + 260 - 504 = 156, enough for 146.
    EXPECT_DOUBLE_EQ(form->contentInset().bottom, 568 - keyboardTop);
    EXPECT_EQ(bar->frameInWindow(), Rect(0, 0, 320, 64));
    EXPECT_DOUBLE_EQ(content->y(), 0);
    // A tall input keeps its top at the scroll view's top, not under the bar.
    tall->becomeFirstResponder();
    // tall spans 150 to 390 in the form. Its bottom at 298 would need offset 156 and put its top
    // at 58, above the form's top at 64, so it scrolls by 150 and its top stays at 64.
    EXPECT_DOUBLE_EQ(tall->frameInWindow().y(), 64);
    low->becomeFirstResponder();
    EXPECT_DOUBLE_EQ(low->frameInWindow().maxY(), keyboardTop - 10);

    low->resignFirstResponder();
    EXPECT_EQ(km().movedView(), nullptr);
    // Resigning puts the offset and the inset back to zero.
    EXPECT_DOUBLE_EQ(form->contentOffset().y, 0);
    EXPECT_DOUBLE_EQ(form->contentInset().bottom, 0);
}

TEST_F(KeyboardManagerTest, DistanceAndDisablingAreSettings) {
    auto f = field(Rect(10, 480, 200, 30));
    // The gap becomes 30, so the bottom ends at 568 - 260 - 30 = 278.
    km().setKeyboardDistanceFromTextField(30);
    f->becomeFirstResponder();
    EXPECT_DOUBLE_EQ(f->frameInWindow().maxY(), 568 - kKeyboard - 30);
    f->resignFirstResponder();
    // Distance and enabled are put back, because the manager is shared across tests.
    km().setKeyboardDistanceFromTextField(10);
    km().setEnabled(false);
    f->becomeFirstResponder();
    // While the manager is disabled, the content stays in place, though the keyboard itself still
    // shows.
    EXPECT_DOUBLE_EQ(content->y(), 0);
    EXPECT_TRUE(km().isKeyboardVisible());
    f->resignFirstResponder();
    km().setEnabled(true);
}

TEST_F(KeyboardManagerTest, PreviousNextFollowPositionsAndDoneEndsEditing) {
    // The inputs are created out of screen order, so the expected order must come from positions:
    // first and second share y 100 with second to the right, then third at 300, then the text view
    // at 400; the hidden field is left out.
    auto third = field(Rect(10, 300, 140, 30));
    auto first = field(Rect(10, 100, 140, 30));
    auto second = field(Rect(160, 100, 140, 30));  // same row, to the right
    auto hidden = field(Rect(10, 200, 140, 30));
    hidden->setHidden(true);
    auto tv = std::make_shared<TextView>(Rect(10, 400, 300, 60));
    content->addSubview(tv);

    first->becomeFirstResponder();
    const auto inputs = km().inputsOfScreen();
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(inputs[0], first.get());
    EXPECT_EQ(inputs[1], second.get());
    EXPECT_EQ(inputs[2], third.get());
    EXPECT_EQ(inputs[3], tv.get());
    auto kb = km().keyboardView();
    ASSERT_TRUE(kb);
    // On the first input there is nothing before it.
    EXPECT_FALSE(kb->previousButton().isEnabled());
    EXPECT_TRUE(kb->nextButton().isEnabled());

    // Layout gives the toolbar buttons frames; the tap goes to the Next button's center, converted
    // to window coordinates.
    window->layoutIfNeeded();
    window->tap(kb->nextButton().convertPoint(kb->nextButton().bounds().center(), nullptr));
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_TRUE(km().goNext());
    EXPECT_TRUE(km().goNext());
    EXPECT_TRUE(tv->isFirstResponder());
    // The text view is the last input, so there is no next, and the button shows it.
    EXPECT_FALSE(km().goNext());
    EXPECT_FALSE(kb->nextButton().isEnabled());
    EXPECT_TRUE(km().goPrevious());
    EXPECT_TRUE(third->isFirstResponder());
    // Moving between inputs, by button or by call, never hid and reshowed the keyboard.
    EXPECT_EQ(names.size(), 2u);

    window->layoutIfNeeded();
    window->tap(kb->doneButton().convertPoint(kb->doneButton().bounds().center(), nullptr));
    // Done ends editing: there is no first responder, the keyboard is hidden and the content is
    // back at y 0.
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(km().isKeyboardVisible());
    EXPECT_DOUBLE_EQ(content->y(), 0);
}

TEST_F(KeyboardManagerTest, KeysTypeThroughTheSameEditPath) {
    auto f = field(Rect(10, 100, 200, 30));
    f->setKeyboardType(KeyboardType::NumberPad);
    f->becomeFirstResponder();
    auto kb = km().keyboardView();
    ASSERT_TRUE(kb);
    EXPECT_EQ(kb->keyboardType(), KeyboardType::NumberPad);
    // Finds a key by its label and taps its center in window coordinates; a missing label fails
    // the test.
    auto press = [&](const std::string& label) {
        for (const auto& k : kb->keys())
            if (k.label == label) {
                window->tap(kb->convertPoint(k.frame.center(), nullptr));
                return;
            }
        FAIL() << "no key " << label;
    };
    int edits = 0;
    f->addTarget(ControlEvent::EditingChanged, [&](Control&) { ++edits; });
    press("1");
    press("0");
    press("删除");
    press("7");
    // 1, 0, delete, 7 give "17"; each press, delete included, sends one EditingChanged, so there
    // are four.
    EXPECT_EQ(f->text(), "17");
    EXPECT_EQ(edits, 4);
}

TEST_F(KeyboardManagerTest, EveryKeyLabelFitsAndDeleteSitsRightOfTheLetters) {
    auto f = field(Rect(10, 100, 200, 30));
    for (KeyboardType type : {KeyboardType::Default, KeyboardType::NumberPad}) {
        f->setKeyboardType(type);
        f->becomeFirstResponder();
        auto kb = km().keyboardView();
        ASSERT_TRUE(kb);
        kb->layoutIfNeeded();
        // Every label must fit its key at its font, the font must be at least 9, and every key
        // must lie inside the keyboard; 1e-9 absorbs floating-point rounding at the far edges.
        for (const auto& k : kb->keys()) {
            SCOPED_TRACE(k.label);
            const Font font = KeyboardView::labelFont(k);
            EXPECT_LE(TextMeasurer::singleLineSize(k.label, font).width, k.frame.width());
            EXPECT_GE(font.pointSize, 9);
            EXPECT_GE(k.frame.x(), 0);
            EXPECT_LE(k.frame.maxX(), kb->width() + 1e-9);
            EXPECT_LE(k.frame.maxY(), kb->height() + 1e-9);
        }
        // Each keyboard type is shown from a fresh becomeFirstResponder.
        f->resignFirstResponder();
    }
    f->setKeyboardType(KeyboardType::Default);
    f->becomeFirstResponder();
    const auto keys = km().keyboardView()->keys();
    auto key = [&](const std::string& label) {
        auto it = std::find_if(keys.begin(), keys.end(),
                               [&](const KeyboardView::Key& k) { return k.label == label; });
        // A missing label gives an empty Rect, which would fail the checks below.
        return it == keys.end() ? Rect() : it->frame;
    };
    const Rect del = key("删除");
    // The delete key starts to the right of m and sits on the same row as z.
    EXPECT_GT(del.x(), key("m").maxX());
    EXPECT_DOUBLE_EQ(del.y(), key("z").y());
    // Its label is drawn whole, at the size of the other keys'.
    EXPECT_EQ(KeyboardView::labelFont({del, "删除", "", 1}).pointSize, KeyboardView::kLabelSize);
}

TEST_F(KeyboardManagerTest, InputTakenOutOfTheWindowTakesTheKeyboardWithIt) {
    auto f = field(Rect(10, 480, 200, 30));
    f->becomeFirstResponder();
    ASSERT_LT(content->y(), 0);
    // Removing the focused field from the tree hides the keyboard and undoes the content's move.
    f->removeFromSuperview();
    EXPECT_FALSE(km().isKeyboardVisible());
    EXPECT_DOUBLE_EQ(content->y(), 0);
}

TEST_F(KeyboardManagerTest, InputsStraightInTheWindowFollowLaidOutPositions) {
    // No root controller and no common content view: each input is its own window subview.
    auto top = std::make_shared<TextField>(Rect(10, 280, 200, 25));
    auto low = std::make_shared<TextField>(Rect(10, 520, 200, 30));
    window->addSubview(top);
    window->addSubview(low);
    // low spans 520 to 550; putting its bottom at 298 puts its top at 268, above top's 280.
    low->becomeFirstResponder();
    EXPECT_EQ(km().movedView(), low.get());  // moved above the top field's y
    EXPECT_LT(low->frameInWindow().y(), top->frameInWindow().y());
    // The order follows where the inputs were laid out, not where low was moved, so top is still
    // the previous input.
    EXPECT_TRUE(km().canGoPrevious());
    EXPECT_FALSE(km().canGoNext());
    EXPECT_TRUE(km().goPrevious());
    EXPECT_TRUE(top->isFirstResponder());
    // Focus moves to top, which the keyboard does not cover, so low goes back to y 520.
    EXPECT_DOUBLE_EQ(low->y(), 520);
}

// Text fields and text views: the first responder, the one edit path of typing and pasting with
// UTF-16 ranges, the delegate's refusals, notifications, Return, the clear button and the switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

using namespace plat;

namespace {

// One edit a field offers its delegate: the UTF-16 range to replace and the text to put there.
// Refused offers are kept as well, so a test can check the ranges of every attempt.
struct Edit {
    TextRange range;
    std::string replacement;
};

// Records what the field asks and answers with `allow`.
class RecordingDelegate : public TextFieldDelegate {
  public:
    // This is the answer given to every edit offer. Tests set it to false partway through, so
    // later typing and Backspace are refused while the earlier recorded edits stay.
    bool allow = true;
    bool allowReturn = true;
    std::vector<Edit> edits;
    std::vector<std::string> calls;
    // The offer is recorded before the answer is returned, so `edits` grows by one for each
    // attempt, whether it is allowed or refused.
    bool textFieldShouldChangeCharactersInRange(TextField&, TextRange r,
                                                const std::string& s) override {
        edits.push_back({r, s});
        return allow;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("begin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("end"); }
    // Returns `allowReturn`, and each Return press logs "return" whatever the answer. A test that
    // presses Return three times sees three entries.
    bool textFieldShouldReturn(TextField&) override {
        calls.push_back("return");
        return allowReturn;
    }
};

// Fields are added to the window that the base fixture provides. Every tap, typed text and key
// goes through that window.
class TextInputTest : public uitest::UiTest {
  protected:
    // Adds the field to the window so that taps at its frame reach it, and returns the shared
    // pointer for the test to use.
    std::shared_ptr<TextField> addField(const Rect& frame) {
        auto f = std::make_shared<TextField>(frame);
        window->addSubview(f);
        return f;
    }
};

}  // namespace

TEST(Utf16Test, CountsCodeUnitsAsThePlatform) {
    // Sizes are in UTF-16 code units. A character in the basic plane counts one unit, whatever its
    // UTF-8 byte length.
    EXPECT_EQ(utf16::length("abc"), 3u);
    EXPECT_EQ(utf16::length("药品"), 2u);
    EXPECT_EQ(utf16::length("a😀b"), 4u);     // outside the basic plane: a surrogate pair
    EXPECT_EQ(utf16::length("a\xffz"), 3u);  // a stray byte counts once
    // "a😀b" is 1 + 2 + 1 units, so {1, 2} covers exactly the surrogate pair and the result is
    // "axb". In "药品" (2 units), {1, 5} runs past the end and is clamped to {1, 1}, which replaces
    // only the second character.
    EXPECT_EQ(utf16::replace("a😀b", TextRange{1, 2}, "x"), "axb");
    EXPECT_EQ(utf16::replace("药品", TextRange{1, 5}, "监管码"), "药监管码");  // clamped
    // Position 3 of "a😀" lies after the emoji, and the character just before it spans 2 units.
    // Position 0 of "😀a" likewise starts a 2-unit character.
    EXPECT_EQ(utf16::unitsBefore("a😀", 3), 2u);
    EXPECT_EQ(utf16::unitsAfter("😀a", 0), 2u);
}

// A lead byte whose continuation bytes are missing is one unit (shown as U+FFFD); the bytes after
// it are characters of their own, not swallowed into it.
TEST(Utf16Test, MalformedBytesCountOnceEach) {
    const struct {
        std::string bytes;
        std::size_t units;
    } cases[] = {
        {"\xF0" + std::string(16, '1'), 17u},  // 4-byte lead, then digits
        {"\xE8"
         "12",
         3u},                      // 3-byte lead, then digits
        {"\xC3", 1u},              // lead byte at the end
        {"\x80\x80", 2u},          // continuation bytes without a lead
        {"\xF5\x80\x80\x80", 4u},  // past U+10FFFF: no sequence at all
        {"\xF0\x9F\x92\x8A", 2u},  // a whole emoji still counts two
    };
    // The failure message streams the byte count, because the bytes themselves may not print.
    for (const auto& c : cases) EXPECT_EQ(utf16::length(c.bytes), c.units) << c.bytes.size();
}

// The taps at y = 115 and y = 165 fall inside a (100–130) and b (150–180). Moving to b ends a's
// editing first: a's delegate sees "begin" then "end", and b's sees only "begin".
TEST_F(TextInputTest, TapMakesTheFieldFirstResponderOnePerWindow) {
    auto a = addField(Rect(10, 100, 200, 30));
    auto b = addField(Rect(10, 150, 200, 30));
    RecordingDelegate da, db;
    a->setDelegate(&da);
    b->setDelegate(&db);
    std::vector<std::string> events;
    a->addTarget(ControlEvent::EditingDidBegin, [&](Control&) { events.push_back("a+"); });
    a->addTarget(ControlEvent::EditingDidEnd, [&](Control&) { events.push_back("a-"); });

    window->tap({50, 115});
    EXPECT_TRUE(a->isFirstResponder());
    EXPECT_TRUE(a->isEditing());
    window->tap({50, 165});
    EXPECT_TRUE(b->isFirstResponder());
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(window->firstResponder(), b.get());
    EXPECT_EQ(da.calls, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(db.calls, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(events, (std::vector<std::string>{"a+", "a-"}));
    // Resigning leaves the window with no first responder at all, not with some other view.
    EXPECT_TRUE(b->resignFirstResponder());
    EXPECT_EQ(window->firstResponder(), nullptr);
}

// Trace: "a" is offered at {0, 0}. The paste is offered at the caret, {1, 0}, which makes "a药😀品"
// with 1 + 1 + 2 + 1 = 5 units. The first Backspace removes 品 at {4, 1}. The second removes the
// whole emoji at {2, 2}, leaving "a药".
TEST_F(TextInputTest, TypingAndPastingAreOneEditEachWithUtf16Ranges) {
    auto f = addField(Rect(10, 100, 200, 30));
    RecordingDelegate d;
    f->setDelegate(&d);
    ASSERT_TRUE(f->becomeFirstResponder());
    window->sendText("a");
    window->sendText("药😀品");  // a paste: one call, one edit
    window->sendKey(Key::Backspace);
    window->sendKey(Key::Backspace);  // the emoji: two units at once
    ASSERT_EQ(d.edits.size(), 4u);
    EXPECT_EQ(d.edits[0].range, (TextRange{0, 0}));
    EXPECT_EQ(d.edits[1].range, (TextRange{1, 0}));
    EXPECT_EQ(d.edits[1].replacement, "药😀品");
    EXPECT_EQ(d.edits[2].range, (TextRange{4, 1}));
    EXPECT_EQ(d.edits[2].replacement, "");
    EXPECT_EQ(d.edits[3].range, (TextRange{2, 2}));
    EXPECT_EQ(f->text(), "a药");
    // Replacing a selection offers the selected range.
    f->setSelectedRange(TextRange{0, 2});
    // The selection {0, 2} covers all of "a药", so the typed "xy" is offered against that range
    // rather than at a caret.
    window->sendText("xy");
    EXPECT_EQ(d.edits.back().range, (TextRange{0, 2}));
    EXPECT_EQ(f->text(), "xy");
}

TEST_F(TextInputTest, RefusedEditChangesNothingAndPostsNothing) {
    auto f = addField(Rect(10, 100, 200, 30));
    RecordingDelegate d;
    f->setDelegate(&d);
    // The notification and EditingChanged are counted separately. Sending "12" in one call gives
    // one edit, so each counter rises by one, not two.
    int notified = 0, changed = 0;
    ObserverToken token(NotificationCenter::defaultCenter().addObserver(
        kTextFieldTextDidChangeNotification, [&](const Notification&) { ++notified; }, f.get()));
    f->addTarget(ControlEvent::EditingChanged, [&](Control&) { ++changed; });
    f->becomeFirstResponder();
    window->sendText("12");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(changed, 1);
    // From here on, typing and Backspace are both offered to the delegate and refused. The text
    // stays "12" and nothing is posted.
    d.allow = false;
    window->sendText("3");
    window->sendKey(Key::Backspace);
    EXPECT_EQ(f->text(), "12");
    EXPECT_EQ(notified, 1);
    // Setting text from code changes it without posting the notification or firing EditingChanged.
    f->setText("program");  // not the user's edit
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(changed, 1);
}

// The first Return keeps focus, because no target listens for EditingDidEndOnExit, even though the
// delegate allows it. The second is refused by the delegate. Only the third, allowed with a
// target, fires the exit once and resigns, which adds "end".
TEST_F(TextInputTest, ReturnAsksTheDelegateAndEndsEditingOnlyWithAnExitTarget) {
    auto f = addField(Rect(10, 100, 200, 30));
    RecordingDelegate d;
    f->setDelegate(&d);
    f->becomeFirstResponder();
    window->sendKey(Key::Return);
    EXPECT_TRUE(f->isFirstResponder());  // nobody listens for end-on-exit
    int exits = 0;
    f->addTarget(ControlEvent::EditingDidEndOnExit, [&](Control&) { ++exits; });
    d.allowReturn = false;
    window->sendKey(Key::Return);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(f->isFirstResponder());
    d.allowReturn = true;
    window->sendKey(Key::Return);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(f->isFirstResponder());
    EXPECT_EQ(d.calls, (std::vector<std::string>{"begin", "return", "return", "return", "end"}));
}

TEST_F(TextInputTest, ClearButtonShowsWhileEditingAndEmptiesKeepingTheKeyboard) {
    auto f = addField(Rect(10, 100, 200, 30));
    // The mode WhileEditing means that text alone does not show the button until the field has
    // focus. Each check follows layoutIfNeeded so that visibility reflects the current state.
    f->setClearButtonMode(TextFieldViewMode::WhileEditing);
    f->setText("123");
    window->layoutIfNeeded();
    EXPECT_FALSE(f->isClearButtonVisible());
    f->becomeFirstResponder();
    window->layoutIfNeeded();
    ASSERT_TRUE(f->isClearButtonVisible());
    EXPECT_FALSE(f->clearButton().isHidden());
    const Rect before = f->textRectForBounds(f->bounds());
    // The text rect ends at or before the clear button's left edge, so text does not run under the
    // button.
    EXPECT_LE(before.maxX(), f->clearButton().x());
    int changed = 0;
    f->addTarget(ControlEvent::EditingChanged, [&](Control&) { ++changed; });
    // Converting the button's center with nullptr gives the point in the coordinates that
    // window->tap takes.
    window->tap(f->clearButton().convertPoint(f->clearButton().bounds().center(), nullptr));
    EXPECT_EQ(f->text(), "");
    // Clearing counts as one user edit, and the field keeps the keyboard afterwards.
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(f->isFirstResponder());
    window->layoutIfNeeded();
    EXPECT_TRUE(f->clearButton().isHidden());
}

TEST_F(TextInputTest, PlaceholderLeftViewAndSecureEntry) {
    auto f = addField(Rect(10, 100, 200, 30));
    f->setPlaceholder("请输入条形码数字");
    // While the field is empty, the placeholder serves as its accessible text.
    EXPECT_EQ(f->accessibleText(), "请输入条形码数字");
    auto icon = std::make_shared<View>(Rect(0, 0, 30, 30));
    f->setLeftView(icon);
    f->setLeftViewMode(TextFieldViewMode::Always);
    window->layoutIfNeeded();
    // A 30-point left view shown Always pushes the text rect's x to 30.
    EXPECT_DOUBLE_EQ(f->textRectForBounds(f->bounds()).x(), 30);
    EXPECT_FALSE(icon->isHidden());
    f->setSecureTextEntry(true);
    f->setText("ab😀");
    // "ab😀" has three characters but four UTF-16 units. Three bullets means masking works per
    // character.
    EXPECT_EQ(f->displayText(), "•••");
    EXPECT_EQ(f->accessibleText(), "•••");
}

TEST_F(TextInputTest, DisabledFieldDoesNotTakeTheKeyboard) {
    auto f = addField(Rect(10, 100, 200, 30));
    f->setEnabled(false);
    window->tap({50, 115});
    EXPECT_FALSE(f->isFirstResponder());
    // sendText returns false when no first responder took the text; the disabled field never
    // became one.
    EXPECT_FALSE(window->sendText("x"));
}

TEST_F(TextInputTest, FieldLeavingTheWindowEndsEditingAndHidesTheKeyboard) {
    auto f = addField(Rect(10, 100, 200, 30));
    f->becomeFirstResponder();
    ASSERT_TRUE(KeyboardManager::shared().isKeyboardVisible());
    // Removing the field from the window ends editing, clears the window's first responder and
    // hides the shared keyboard.
    f->removeFromSuperview();
    EXPECT_FALSE(f->isEditing());
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(KeyboardManager::shared().isKeyboardVisible());
}

namespace {
// Records text-view edit offers the same way as RecordingDelegate and counts didChange calls,
// which come only for accepted edits.
class ViewRecorder : public TextViewDelegate {
  public:
    std::vector<Edit> edits;
    bool allow = true;
    int changes = 0;
    bool textViewShouldChangeTextInRange(TextView&, TextRange r, const std::string& s) override {
        edits.push_back({r, s});
        return allow;
    }
    void textViewDidChange(TextView&) override { ++changes; }
};
}  // namespace

TEST_F(TextInputTest, TextViewReturnIsALineFeedThroughTheSameEditPath) {
    auto tv = std::make_shared<TextView>(Rect(10, 100, 200, 60));
    window->addSubview(tv);
    ViewRecorder d;
    tv->setDelegate(&d);
    int notified = 0;
    ObserverToken token(NotificationCenter::defaultCenter().addObserver(
        kTextViewTextDidChangeNotification, [&](const Notification&) { ++notified; }, tv.get()));
    window->tap({50, 130});
    ASSERT_TRUE(tv->isFirstResponder());
    window->sendText("第一行");
    window->sendKey(Key::Return);
    window->sendText("second");
    ASSERT_EQ(d.edits.size(), 3u);
    EXPECT_EQ(d.edits[1].replacement, "\n");
    // "第一行" is 3 units, so Return is offered as "\n" at {3, 0}, through the same path as typed
    // text.
    EXPECT_EQ(d.edits[1].range, (TextRange{3, 0}));
    EXPECT_EQ(tv->text(), "第一行\nsecond");
    // Three accepted edits give three didChange calls and three notifications. The refused "x"
    // adds neither.
    EXPECT_EQ(d.changes, 3);
    EXPECT_EQ(notified, 3);
    d.allow = false;
    window->sendText("x");
    EXPECT_EQ(tv->text(), "第一行\nsecond");
    EXPECT_EQ(notified, 3);
}

TEST_F(TextInputTest, TextViewGrowsItsContentAndKeepsTheCaretInView) {
    auto tv = std::make_shared<TextView>(Rect(10, 100, 200, 60));
    tv->setFont(Font::systemFont(14));
    window->addSubview(tv);
    tv->becomeFirstResponder();
    const double oneLine = tv->contentSize().height;
    for (int i = 0; i < 8; ++i) {
        window->sendText("line");
        window->sendKey(Key::Return);
    }
    // After eight "line" + Return pairs, the caret sits on a ninth, empty line. Content must be
    // taller than one line plus seven line heights; the −1 allows for rounding.
    EXPECT_GT(tv->contentSize().height, oneLine + 7 * Font::systemFont(14).lineHeight() - 1);
    const Rect caret = tv->caretRect();
    // A caret lying between contentOffset.y and contentOffset.y + height shows that the view
    // scrolled to keep it visible.
    EXPECT_GE(caret.y(), tv->contentOffset().y);
    EXPECT_LE(caret.maxY(), tv->contentOffset().y + tv->height());
    EXPECT_DOUBLE_EQ(caret.x(), tv->textRect().x());  // at the start of the new, empty line
}

TEST_F(TextInputTest, SwitchFlipsOnTapAndReportsValueChanged) {
    auto s = std::make_shared<Switch>(Rect(20, 100, 100, 100));
    window->addSubview(s);
    // The requested 100×100 size is replaced by the switch's fixed size, and the origin is kept.
    EXPECT_EQ(s->frame(), Rect(20, 100, Switch::kWidth, Switch::kHeight));
    std::vector<bool> values;
    s->addTarget(ControlEvent::ValueChanged,
                 [&](Control& c) { values.push_back(static_cast<Switch&>(c).isOn()); });
    window->tap({40, 115});
    window->tap({40, 115});
    s->setOn(true);  // from the program: no event
    // The two taps flip the switch on and then off. setOn from code fires nothing, so only two
    // values are recorded.
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    EXPECT_TRUE(s->isOn());
    s->setEnabled(false);
    // A tap on a disabled switch leaves it on.
    window->tap({40, 115});
    EXPECT_TRUE(s->isOn());
}

TEST_F(TextInputTest, TextViewPlaceholderShowsWhileEmptyAndEndOfEditingIsReported) {
    struct Ends : TextViewDelegate {
        int ends = 0;
        void textViewDidEndEditing(TextView&) override { ++ends; }
    } d;
    auto tv = std::make_shared<TextView>(Rect(10, 100, 200, 60));
    tv->setPlaceholder("备注");
    tv->setDelegate(&d);
    window->addSubview(tv);
    EXPECT_EQ(tv->accessibleText(), "备注");
    // Draws the view's content into a scale-1 canvas and counts the pixels whose top byte is
    // nonzero. A count above zero means something was drawn.
    auto pixelsOf = [&] {
        Canvas canvas(tv->size(), 1);
        tv->drawContent(canvas.context(), tv->bounds());
        auto img = canvas.makeImage();
        int inked = 0;
        for (int y = 0; y < img->pixelHeight(); ++y)
            for (int x = 0; x < img->pixelWidth(); ++x) inked += (*img->pixelAt(x, y) >> 24) > 0;
        return inked;
    };
    EXPECT_GT(pixelsOf(), 0);  // the placeholder is drawn
    tv->becomeFirstResponder();
    window->sendText("早饭后");
    EXPECT_EQ(tv->accessibleText(), "早饭后");
    tv->resignFirstResponder();
    // Resigning reports the end of editing exactly once.
    EXPECT_EQ(d.ends, 1);
    tv->setText("");
    // Emptying the text from code brings the placeholder back as the accessible text.
    EXPECT_EQ(tv->accessibleText(), "备注");
}

TEST_F(TextInputTest, SearchBarReportsTypingSearchBookmarkAndCancel) {
    struct Recorder : SearchBarDelegate {
        std::vector<std::string> calls;
        void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("begin"); }
        void searchBarTextDidChange(SearchBar&, const std::string& t) override {
            calls.push_back("change:" + t);
        }
        void searchBarSearchButtonClicked(SearchBar&) override { calls.push_back("search"); }
        void searchBarCancelButtonClicked(SearchBar&) override { calls.push_back("cancel"); }
        void searchBarBookmarkButtonClicked(SearchBar&) override { calls.push_back("bookmark"); }
    } d;
    auto bar = std::make_shared<SearchBar>(Rect(0, 100, 320, 44));
    bar->setDelegate(&d);
    bar->setShowsCancelButton(true);
    bar->setShowsBookmarkButton(true);
    bar->setImage(uitest::solidImage(20, 20), SearchBarIcon::Bookmark, ControlState::Normal);
    window->addSubview(bar);
    window->layoutIfNeeded();
    auto tapCenter = [&](View& v) {
        window->layoutIfNeeded();
        window->tap(v.convertPoint(v.bounds().center(), nullptr));
    };
    ASSERT_TRUE(bar->becomeFirstResponder());
    // The bookmark button is tapped while the field is still empty. Once "药" is typed, the clear
    // button takes its place and the bookmark button is hidden.
    tapCenter(bar->bookmarkButton());  // shown while the field is empty
    window->sendText("药");
    window->layoutIfNeeded();
    EXPECT_TRUE(bar->bookmarkButton().isHidden());  // the clear button takes its place
    // Return in the bar's field reports "search". The expected order below follows the steps of
    // this test.
    window->sendKey(Key::Return);
    tapCenter(bar->cancelButton());
    EXPECT_EQ(d.calls,
              (std::vector<std::string>{"begin", "bookmark", "change:药", "search", "cancel"}));
    // The content view holds exactly three subviews: background, field and cancel button.
    EXPECT_EQ(bar->contentView().subviews().size(), 3u);  // background, field, cancel
    // d is a local struct that dies at the end of the test, while the window may still hold the
    // bar. Clearing the delegate leaves the bar with no pointer to d.
    bar->setDelegate(nullptr);
}

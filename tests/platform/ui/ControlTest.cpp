/*
 * Tests how a Button, as a Control, turns a window's touch sequence into control events and
 * highlight state. Each test in the fixture starts with one 60 by 44 button at (100,100) in the
 * window, and an EventLog records the six touch events it sends as short tags in firing order.
 * Touches go in through the window's sendTouch or tap, so hit testing, tracking and target
 * dispatch run together. The tests then check the tag sequence, the highlight and selection flags,
 * and the button's lifetime.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"

using namespace plat;
using uitest::UiTest;

namespace {
// Records control events as tags, so a test can compare the whole firing order against one
// expected vector.
struct EventLog {
    std::vector<std::string> events;
    void watch(Control& c) {
        // Pairs each event bit with its tag; one target per event keeps the tags apart even when
        // one touch makes a control send several events.
        const std::pair<std::uint32_t, const char*> names[] = {
            {ControlEvent::TouchDown, "down"},           {ControlEvent::TouchUpInside, "upInside"},
            {ControlEvent::TouchUpOutside, "upOutside"}, {ControlEvent::TouchDragExit, "exit"},
            {ControlEvent::TouchDragEnter, "enter"},     {ControlEvent::TouchCancel, "cancel"}};
        for (auto [ev, name] : names) {
            std::string n = name;
            // The lambda captures this, so the EventLog must stay at the same address for as long
            // as the control can fire.
            c.addTarget(ev, [this, n](Control&) { events.push_back(n); });
        }
    }
};
}  // namespace

class ControlTouchTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        button = std::make_shared<Button>(Rect(100, 100, 60, 44));
        // The title gives the label its text, which the last test needs in order to find a point
        // to tap.
        button->setTitle("确定", ControlState::Normal);
        window->addSubview(button);
        log.watch(*button);
    }
    std::shared_ptr<Button> button;
    EventLog log;
};

TEST_F(ControlTouchTest, TapSendsTouchDownThenTouchUpInsideAndHighlightsWhilePressed) {
    // (130,120) lies inside the frame, which spans x 100 to 160 and y 100 to 144, so the window
    // delivers the touch to the button and sendTouch reports it handled.
    EXPECT_TRUE(window->sendTouch(TouchPhase::Began, {130, 120}));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(log.events, (std::vector<std::string>{"down"}));
    // A move that stays inside the bounds keeps the highlight and adds no event.
    window->sendTouch(TouchPhase::Moved, {135, 125});
    EXPECT_TRUE(button->isHighlighted());
    window->sendTouch(TouchPhase::Ended, {135, 125});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "upInside"}));
}

TEST_F(ControlTouchTest, SlidingOffGivesTouchUpOutsideAndNoTouchUpInside) {
    window->sendTouch(TouchPhase::Began, {130, 120});
    // Just outside the bounds but within the slop margin still counts as inside.
    window->sendTouch(TouchPhase::Moved, {100 + 60 + Control::kTouchSlop - 1, 120});
    EXPECT_TRUE(button->isHighlighted());
    // x 260 is far past the right edge plus the slop margin, so the finger counts as outside: the
    // highlight drops and one exit is logged.
    window->sendTouch(TouchPhase::Moved, {260, 120});
    EXPECT_FALSE(button->isHighlighted());
    window->sendTouch(TouchPhase::Ended, {260, 120});
    // Ending outside sends upOutside in place of upInside.
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "exit", "upOutside"}));
}

TEST_F(ControlTouchTest, SlidingBackInGivesTouchUpInside) {
    window->sendTouch(TouchPhase::Began, {130, 120});
    window->sendTouch(TouchPhase::Moved, {260, 120});
    // Coming back inside sends enter and restores the highlight, so ending there gives upInside
    // after exit and enter.
    window->sendTouch(TouchPhase::Moved, {131, 121});
    EXPECT_TRUE(button->isHighlighted());
    window->sendTouch(TouchPhase::Ended, {131, 121});
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "exit", "enter", "upInside"}));
}

TEST_F(ControlTouchTest, TouchDownActionFiresEvenWhenTheFingerSlidesOff) {
    int selected = 0;
    // The frame puts this tab along the bottom of the 568-point window, from y 519 to 568.
    auto tab = std::make_shared<Button>(Rect(0, 519, 80, 49));
    // The action runs on TouchDown, so its work is done before the finger slides off; the later
    // upOutside has no target here.
    tab->addTarget(ControlEvent::TouchDown, [&](Control& c) {
        c.setSelected(true);
        ++selected;
    });
    window->addSubview(tab);
    window->sendTouch(TouchPhase::Began, {40, 540});
    window->sendTouch(TouchPhase::Moved, {200, 300});
    window->sendTouch(TouchPhase::Ended, {200, 300});
    // One call only: neither the slide nor the release outside fires TouchDown again.
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(tab->isSelected());
}

TEST_F(ControlTouchTest, DisabledControlSendsNothingAndRemovedTargetsStayQuiet) {
    button->setEnabled(false);
    // A disabled control sends no event and never highlights, even for a tap in the middle of its
    // frame.
    window->tap({130, 120});
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(button->isHighlighted());

    button->setEnabled(true);
    // Only the TouchDown target goes; the log's other targets stay, so the second tap logs just
    // upInside.
    button->removeTargets(ControlEvent::TouchDown);
    window->tap({130, 120});
    EXPECT_EQ(log.events, (std::vector<std::string>{"upInside"}));
    // With no argument, every remaining target is removed.
    button->removeTargets();
    EXPECT_EQ(button->targetCount(), 0u);
}

TEST_F(ControlTouchTest, ActionThatRemovesItsButtonIsSafe) {
    int calls = 0;
    // Once the test drops its pointer, the window's view tree is the only owner, and this action
    // takes the button out of that tree from inside its own touch-up dispatch.
    button->addTarget(ControlEvent::TouchUpInside, [&](Control& c) {
        ++calls;
        c.removeFromSuperview();
    });
    auto weak = std::weak_ptr<Button>(button);
    button.reset();
    // The tap must finish with the action run once and the button gone; the weak pointer shows
    // that nothing else kept it alive.
    window->tap({130, 120});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(ControlTouchTest, TouchOnTheTitleLabelReachesTheButton) {
    // Layout gives the title label its frame; the assertion below makes sure the tap point comes
    // from a real rectangle.
    window->layoutIfNeeded();
    const Rect title = button->titleLabel().frameInWindow();
    ASSERT_FALSE(title.isEmpty());
    // The hit test lands on the label, a subview of the button, yet the sequence must still reach
    // the button and send its normal down and upInside.
    window->tap(title.center());
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "upInside"}));
}

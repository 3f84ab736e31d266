/*
 * Tests tap gesture recognisers attached to views. The tests cover when the action fires, and
 * whether the view's own touches are cancelled or completed. They also cover how a
 * shouldReceiveTouch filter or a control under the touch keeps taps from the recogniser, and how
 * double taps are counted over time. TouchLog records the four touch callbacks, so a test can see
 * what a view still received once a recogniser took part. Touches go in through the window's tap
 * and drag helpers, and Clock::advance moves time between taps.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/TapGestureRecognizer.h"

using namespace plat;
using uitest::UiTest;

namespace {
// A view that logs each touch callback it receives as a word.
class TouchLog : public View {
  public:
    using View::View;
    std::vector<std::string> log;
    void touchesBegan(const Touch&) override { log.push_back("began"); }
    void touchesMoved(const Touch&) override { log.push_back("moved"); }
    void touchesEnded(const Touch&) override { log.push_back("ended"); }
    void touchesCancelled(const Touch&) override { log.push_back("cancelled"); }
};
}  // namespace

TEST_F(UiTest, TapRecognizerFiresAndCancelsTheViewsTouch) {
    // It covers the whole 320 by 568 window from its origin, so locations in it equal window
    // locations.
    auto v = std::make_shared<TouchLog>(Rect(0, 0, 320, 568));
    window->addSubview(v);
    int taps = 0;
    Point where;
    // The action reads the touch location in v's own coordinates.
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        ++taps;
        where = g.locationInView(v.get());
    });
    v->addGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), v.get());
    window->tap({100, 200});
    EXPECT_EQ(taps, 1);
    // (100,200) in the window is (100,200) in v, because v sits at the origin.
    EXPECT_EQ(where, (Point{100, 200}));
    // Once the tap is recognised, the view's touch is cancelled, so it sees began and cancelled
    // but never ended.
    EXPECT_EQ(v->log, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(tap->state(), GestureState::Possible);  // reset after the sequence

    // cancelsTouchesInView off: the view gets its ended too.
    v->log.clear();
    tap->setCancelsTouchesInView(false);
    window->tap({100, 200});
    EXPECT_EQ(taps, 2);
    // With cancelling off, the same tap fires again and the view completes its own began and
    // ended.
    EXPECT_EQ(v->log, (std::vector<std::string>{"began", "ended"}));

    // Moving too far is no tap.
    window->drag({100, 200}, {100, 260});
    // A 60-point drag moves too far to count, so the count stays at two.
    EXPECT_EQ(taps, 2);
}

TEST_F(UiTest, ShouldReceiveTouchFiltersAndControlsKeepTheirTaps) {
    auto cover = std::make_shared<View>(Rect(0, 0, 320, 568));
    // The panel spans window x 25 to 295 and y 200 to 300; the button inside it spans x 35 to 135
    // and y 250 to 290.
    auto panel = std::make_shared<View>(Rect(25, 200, 270, 100));
    auto button = std::make_shared<Button>(Rect(10, 50, 100, 40));
    int presses = 0, taps = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++presses; });
    window->addSubview(cover);
    cover->addSubview(panel);
    panel->addSubview(button);
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
    // Only touches outside the panel count.
    tap->shouldReceiveTouch = [&](GestureRecognizer&, const Touch& t) {
        // Converts the touch into panel coordinates and accepts it only when it falls outside the
        // panel.
        return !panel->pointInside(t.locationInView(panel.get()));
    };
    cover->addGestureRecognizer(tap);

    // (10,10) lies outside the panel, so the filter accepts it and the tap counts.
    window->tap({10, 10});
    EXPECT_EQ(taps, 1);
    window->tap({200, 220});  // on the panel
    EXPECT_EQ(taps, 1);

    tap->shouldReceiveTouch = nullptr;
    window->tap({80, 270});  // on the button: the button's tap, not the recogniser's
    // (80,270) is inside the button's window rectangle, so the button's press counts and the
    // recogniser's tap does not, even with no filter set.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(taps, 1);

    // Disabled, the recogniser ignores the same tap at (10,10) that counted before.
    tap->setEnabled(false);
    window->tap({10, 10});
    EXPECT_EQ(taps, 1);
}

TEST_F(UiTest, DoubleTapCountsQuickTapsAtOnePlace) {
    auto v = std::make_shared<View>(Rect(0, 0, 320, 568));
    window->addSubview(v);
    int doubles = 0;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubles; });
    // Two taps are required, so the first one alone fires nothing.
    tap->setNumberOfTapsRequired(2);
    v->addGestureRecognizer(tap);
    window->tap({50, 50});
    EXPECT_EQ(doubles, 0);
    Clock::advance(0.1);
    // 0.1 seconds later and 2 points off in x and 1 in y, this tap is close enough in time and
    // place to complete the double tap.
    window->tap({52, 51});
    EXPECT_EQ(doubles, 1);
    Clock::advance(1);
    // A lone tap a second later starts a new sequence and fires nothing.
    window->tap({52, 51});
    EXPECT_EQ(doubles, 1);
}

/*
 * Exercises ScrollView dragging, paging, settling and insets through simulated touches and a test
 * clock. The paging fixture builds a strip 320 points wide holding three 320-point pages side by
 * side (content 960 wide), with a button on the first page. It records delegate callbacks as
 * strings, so a test can compare the call order and the resting offset. Deceleration after a drag
 * finishes once Clock::advance passes the settle time.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

using namespace plat;
using uitest::UiTest;

namespace {
struct Recorder : ScrollViewDelegate {
    std::vector<std::string> calls;
    int scrolls = 0;
    // Scroll callbacks are only counted, so the call list holds just the drag and deceleration
    // events, in order.
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool d) override {
        calls.push_back(d ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView& s) override {
        // The x offset at the end of deceleration is part of the entry, so a test can check which
        // page the strip stopped on.
        calls.push_back("didEndDecelerating@" + std::to_string(int(s.contentOffset().x)));
    }
};
}  // namespace

class PagingTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        strip = std::make_shared<ScrollView>(Rect(0, 400, 320, 80));
        strip->setPagingEnabled(true);
        strip->setShowsHorizontalScrollIndicator(false);
        strip->setDelegate(&rec);
        for (int i = 0; i < 3; ++i) {
            // Page i starts at x = 320 * i and carries tag i, giving pages at 0, 320 and 640.
            auto page = std::make_shared<View>(Rect(320.0 * i, 0, 320, 80));
            page->setTag(i);
            strip->addSubview(page);
        }
        call = std::make_shared<Button>(Rect(250, 20, 60, 40));
        call->setTitle("拨号", ControlState::Normal);
        call->addTarget(ControlEvent::TouchUpInside, [this](Control&) { ++calls; });
        // The button covers x 250 to 310 on page 0, which is y 420 to 460 in the window because
        // the strip starts at y 400.
        strip->subviews()[0]->addSubview(call);
        strip->setContentSize({960, 80});
        window->addSubview(strip);
    }
    void TearDown() override {
        strip->setDelegate(nullptr);
        UiTest::TearDown();
    }
    std::shared_ptr<ScrollView> strip;
    std::shared_ptr<Button> call;
    Recorder rec;
    int calls = 0;
};

TEST_F(PagingTest, HasOnlyTheSubviewsAddedAndClips) {
    EXPECT_EQ(strip->subviews().size(), 3u);
    EXPECT_TRUE(strip->clipsToBounds());
}

TEST_F(PagingTest, SwipeLeftSettlesOnTheNextPageAndReportsTheEnd) {
    // From x 200 to 140 is 60 points to the left. The strip heads a full page on, to offset 320,
    // and is still decelerating when the drag ends.
    window->drag({200, 440}, {140, 440});  // 60 points: more than the paging threshold
    EXPECT_EQ(strip->contentOffset(), (Point{320, 0}));
    EXPECT_TRUE(strip->isDecelerating());
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"willBeginDragging", "didEndDragging(decelerate)"}));
    Clock::advance(ScrollView::kSettleSeconds + 0.01);
    EXPECT_FALSE(strip->isDecelerating());
    EXPECT_EQ(rec.calls.back(), "didEndDecelerating@320");
    EXPECT_GT(rec.scrolls, 0);
    // Children moved with the content: page 1 is under the finger now.
    EXPECT_EQ(window->hitTest({100, 440}), strip->subviews()[1].get());
}

TEST_F(PagingTest, ShortDragReturnsToTheSamePageAndLongDragMovesOnlyOnePage) {
    // A 15-point drag falls short of the threshold, so the strip returns to page 0.
    window->drag({200, 440}, {185, 440});
    Clock::advance(1);
    EXPECT_EQ(strip->contentOffset().x, 0);
    EXPECT_EQ(rec.calls.back(), "didEndDecelerating@0");

    window->drag({310, 440}, {10, 440});  // almost a page
    Clock::advance(1);
    EXPECT_EQ(strip->contentOffset().x, 320);
    window->drag({10, 440}, {300, 440});  // back
    Clock::advance(1);
    EXPECT_EQ(strip->contentOffset().x, 0);
    // Pulling right while on page 0 goes past the start, and the strip settles back at 0.
    window->drag({100, 440}, {300, 440});  // past the first page: bounces back
    Clock::advance(1);
    EXPECT_EQ(strip->contentOffset().x, 0);
}

TEST_F(PagingTest, SwipeStartingOnAButtonScrollsAndCancelsTheButton) {
    window->sendTouch(TouchPhase::Began, {280, 440});
    // The touch starts on the button at x 280, and the button highlights at once.
    EXPECT_TRUE(call->isHighlighted());
    window->sendTouch(TouchPhase::Moved, {260, 440});
    window->sendTouch(TouchPhase::Moved, {200, 440});
    // The 80-point horizontal move turns the touch into a scroll, which takes the highlight away
    // from the button.
    EXPECT_FALSE(call->isHighlighted());
    window->sendTouch(TouchPhase::Ended, {200, 440});
    Clock::advance(1);
    EXPECT_EQ(calls, 0);
    // The button never fired, and the strip paged on to 320.
    EXPECT_EQ(strip->contentOffset().x, 320);
    // A plain tap still reaches the button.
    strip->setContentOffset({0, 0});
    window->tap({280, 440});
    EXPECT_EQ(calls, 1);
}

TEST_F(PagingTest, ProgrammaticOffsetAndVerticalDragsThatCannotScroll) {
    strip->setContentOffset({640, 0}, false);
    // Without animation the offset of 640 applies at once, putting page 2 under window x 100.
    EXPECT_EQ(window->hitTest({100, 440}), strip->subviews()[2].get());
    strip->setContentOffset({0, 0});
    // The content is not taller than the view: a vertical drag does not scroll.
    window->drag({100, 410}, {100, 470});
    EXPECT_EQ(strip->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(std::find(rec.calls.begin(), rec.calls.end(), "willBeginDragging") ==
                rec.calls.end());
}

TEST_F(UiTest, FreeScrollingStopsInsideTheContentWithoutBounces) {
    auto list = std::make_shared<ScrollView>(Rect(0, 64, 320, 504));
    list->setContentSize({320, 1000});
    list->setBounces(false);
    window->addSubview(list);
    window->drag({160, 400}, {160, 200});
    // Free scrolling follows the finger exactly: a drag of 200 points up gives an offset of 200.
    EXPECT_EQ(list->contentOffset().y, 200);
    window->drag({160, 100}, {160, 500});  // beyond the top: stops at the edge
    EXPECT_EQ(list->contentOffset().y, 0);
    list->setBounces(true);
    window->drag({160, 500}, {160, 100});
    window->drag({160, 100}, {160, 100 - 1000});
    // The largest resting offset is the content height minus the view height: 1000 - 504 = 496.
    EXPECT_EQ(list->contentOffset().y, 1000 - 504);  // settled back inside
}

TEST_F(PagingTest, ScrollRectToVisibleTurnsToThePageWithoutTheDelegatesDeceleration) {
    strip->scrollRectToVisible(Rect(320 * 2, 0, 320, 80), false);
    EXPECT_EQ(strip->contentOffset(), (Point{640, 0}));
    strip->scrollRectToVisible(Rect(320 * 2, 0, 320, 80), false);  // already visible
    EXPECT_EQ(strip->contentOffset(), (Point{640, 0}));
    strip->scrollRectToVisible(Rect(0, 0, 320, 80), false);
    EXPECT_EQ(strip->contentOffset(), (Point{0, 0}));
    Clock::advance(1);
    // Offsets set by scrollRectToVisible send none of the recorded drag or deceleration callbacks.
    EXPECT_TRUE(rec.calls.empty());  // no drag, no deceleration
}

TEST_F(UiTest, ContentInsetWidensTheRestingRange) {
    auto list = std::make_shared<ScrollView>(Rect(0, 0, 320, 500));
    list->setContentSize({320, 800});
    list->setContentInset({64, 0, 49, 0});
    // The top inset allows offsets down to -64, and the bottom inset raises the maximum to 800 +
    // 49 - 500 = 349.
    EXPECT_EQ(list->minimumContentOffset(), (Point{0, -64}));
    EXPECT_EQ(list->maximumContentOffset(), (Point{0, 800 + 49 - 500}));
    window->addSubview(list);
    window->drag({160, 100}, {160, 400});  // pull down past the top inset: settles at -64
    EXPECT_EQ(list->contentOffset().y, -64);
}

/*
 * Drives the selection sheet, which wraps a caller's view (here a date picker) with a dimmed
 * backdrop and an OK/cancel bar. The fixture's sheet() builds a fresh picker and sheet whose
 * callbacks count into oks and cancels. show() puts the sheet on a window, which then holds it,
 * and a tap on OK, cancel or the backdrop removes it again. Further tests cover layout on several
 * window sizes, several stacked sheets, the missing window, the application delegate's window and
 * a driver script that turns the day wheel.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/Application.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ViewTree.h"
#include "tests/widgets/ALSelectViewTestPeer.h"
#include "widgets/ALSelectView.h"

using namespace plat;
using widgettest::WidgetTest;

namespace {

class SelectViewTest : public WidgetTest {
  protected:
    // Each call replaces picker, so later checks on picker refer to the sheet built last. Passing
    // false leaves that callback empty.
    std::shared_ptr<ALSelectView> sheet(bool withOk = true, bool withCancel = true) {
        picker = std::make_shared<DatePicker>(Rect(5, 5, 100, 100));
        picker->setDatePickerMode(DatePickerMode::Date);
        ALSelectView::Block ok, cancel;
        if (withOk)
            ok = [this] {
                ++oks;
                // The picker can still be read: the sheet is still on screen.
                okWhileShown = picker->window() != nullptr;
            };
        if (withCancel) cancel = [this] { ++cancels; };
        return std::make_shared<ALSelectView>(picker, ok, cancel);
    }
    // Looks only at the window's direct subviews, so it tells whether the sheet is still attached
    // to that window.
    bool onScreen(const ALSelectView* s) {
        for (auto& v : window->subviews())
            if (v.get() == s) return true;
        return false;
    }
    std::shared_ptr<DatePicker> picker;
    int oks = 0, cancels = 0;
    bool okWhileShown = false;
};

}  // namespace

TEST_F(SelectViewTest, ShowCoversTheWindowWithBackdropPanelAndBar) {
    auto s = sheet();
    EXPECT_TRUE(s->frame().isEmpty());  // zero frame until shown
    std::weak_ptr<ALSelectView> weak = s;
    s->show();
    window->layoutIfNeeded();
    EXPECT_TRUE(widgettest::rectNear(s->frame(), window->bounds()));
    EXPECT_TRUE(widgettest::rectNear(peer(*s).backdrop()->frame(), Rect(0, 0, 320, 568)));
    EXPECT_EQ(peer(*s).backdrop()->backgroundColor(), Color::black());
    // Black at 0.7 alpha dims the window behind the sheet without hiding it.
    EXPECT_DOUBLE_EQ(peer(*s).backdrop()->alpha(), 0.7);
    // On the 320x568 window the picker's panel is the bottom 180 points (568 - 180 = 388). The
    // 40-point bar sits right above it at 348, with an 80-point button at each end.
    EXPECT_TRUE(widgettest::rectNear(picker->frame(), Rect(0, 388, 320, 180)));
    EXPECT_EQ(picker->backgroundColor(), Color::white());
    EXPECT_TRUE(widgettest::rectNear(peer(*s).buttonView()->frame(), Rect(0, 348, 320, 40)));
    EXPECT_EQ(peer(*s).buttonView()->backgroundColor(), Color::rgb(238, 238, 238));
    EXPECT_TRUE(widgettest::rectNear(peer(*s).buttonCancel()->frame(), Rect(0, 0, 80, 40)));
    EXPECT_TRUE(widgettest::rectNear(peer(*s).buttonOK()->frame(), Rect(240, 0, 80, 40)));
    EXPECT_EQ(peer(*s).buttonOK()->currentTitle(), "确定");
    EXPECT_EQ(peer(*s).buttonCancel()->currentTitle(), "取消");
    EXPECT_EQ(peer(*s).buttonOK()->currentTitleColor(), Color::rgb(57, 186, 191));
    EXPECT_DOUBLE_EQ(peer(*s).buttonOK()->titleLabel().font().pointSize, 16);
    // Back to front: backdrop, the caller's view, the bar.
    ASSERT_EQ(s->subviews().size(), 3u);
    EXPECT_EQ(s->subviews()[1], picker);
    s.reset();
    EXPECT_FALSE(weak.expired());  // the window keeps it while shown
}

TEST_F(SelectViewTest, OkRunsItsCallbackThenTheSheetGoes) {
    auto s = sheet();
    s->show();
    std::weak_ptr<ALSelectView> weak = s;
    ALSelectView* raw = s.get();
    // After this only the window holds the sheet, so once OK removes it nothing keeps it alive.
    s.reset();
    EXPECT_TRUE(tapView(*findViewWithText(*window, "确定")));
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(okWhileShown);
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(onScreen(raw));
    EXPECT_TRUE(weak.expired());  // released with its callbacks
}

TEST_F(SelectViewTest, CancelRunsOnlyTheCancelCallback) {
    auto s = sheet();
    s->show();
    EXPECT_TRUE(tapView(*findViewWithText(*window, "取消")));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 0);
    EXPECT_FALSE(onScreen(s.get()));
}

TEST_F(SelectViewTest, ABackdropTapClosesWithoutEitherCallback) {
    auto s = sheet();
    s->show();
    window->layoutIfNeeded();
    // (160, 100) lies above the bar at 348, so it lands on the backdrop. The later (160, 470)
    // falls inside the picker's panel.
    window->tap({160, 100});
    EXPECT_EQ(oks + cancels, 0);
    EXPECT_FALSE(onScreen(s.get()));
    // A tap on the panel is the picker's, not the backdrop's.
    auto again = sheet();
    again->show();
    window->layoutIfNeeded();
    window->tap({160, 470});
    EXPECT_TRUE(onScreen(again.get()));
}

TEST_F(SelectViewTest, MissingCallbacksCloseSilently) {
    auto noOk = sheet(false, true);
    noOk->show();
    // With no OK callback the button still closes the sheet, and neither counter moves.
    EXPECT_TRUE(tapView(*peer(*noOk).buttonOK()));
    EXPECT_FALSE(onScreen(noOk.get()));
    auto noCancel = sheet(true, false);
    noCancel->show();
    EXPECT_TRUE(tapView(*peer(*noCancel).buttonCancel()));
    EXPECT_FALSE(onScreen(noCancel.get()));
    EXPECT_EQ(oks + cancels, 0);
}

TEST_F(SelectViewTest, ShowingAgainBringsToFrontAndSheetsStack) {
    auto first = sheet();
    first->show();
    auto second = sheet();
    second->show();
    // Each has its own backdrop; the second is above the first (below the window's overlay).
    auto index = [&](const View* v) {
        const auto& subs = window->subviews();
        for (std::size_t i = 0; i < subs.size(); ++i)
            if (subs[i].get() == v) return int(i);
        return -1;
    };
    EXPECT_GT(index(second.get()), index(first.get()));
    // Showing a sheet that is already shown moves it to the front instead of adding it a second
    // time, which the count below checks.
    first->show();
    EXPECT_GT(index(first.get()), index(second.get()));
    EXPECT_EQ(std::count_if(window->subviews().begin(), window->subviews().end(),
                            [&](auto& v) { return v == first; }),
              1);
    // Closing the front sheet leaves the one behind it on screen.
    EXPECT_TRUE(tapView(*peer(*first).buttonOK()));
    EXPECT_TRUE(onScreen(second.get()));
    EXPECT_FALSE(onScreen(first.get()));
}

TEST_F(SelectViewTest, PanelAndBarFollowTheScreenSize) {
    // For each size the panel stays 180 tall at the bottom and the bar 40 above it. On 375x667,
    // for example, the panel starts at 487 and the bar at 447.
    for (Size size : {Size{320, 480}, Size{375, 667}, Size{414, 736}}) {
        auto w = std::make_shared<Window>(Rect(0, 0, size.width, size.height));
        // The sheet is laid out against w, which is made key and visible before show().
        w->makeKeyAndVisible();
        auto s = sheet();
        s->show();
        w->layoutIfNeeded();
        EXPECT_TRUE(
            widgettest::rectNear(picker->frame(), Rect(0, size.height - 180, size.width, 180)));
        EXPECT_TRUE(widgettest::rectNear(peer(*s).buttonView()->frame(),
                                         Rect(0, size.height - 220, size.width, 40)));
        EXPECT_TRUE(
            widgettest::rectNear(peer(*s).buttonOK()->frame(), Rect(size.width - 80, 0, 80, 40)));
        EXPECT_TRUE(widgettest::rectNear(peer(*s).backdrop()->frame(), w->bounds()));
    }
    window->makeKeyAndVisible();
}

TEST_F(SelectViewTest, WithoutAWindowShowDoesNothing) {
    // With the fixture's window gone, show() has nowhere to attach the sheet, so it stays without
    // a superview.
    window.reset();
    auto s = sheet();
    s->show();
    EXPECT_FALSE(s->superview());
}

TEST_F(SelectViewTest, CoversTheApplicationDelegatesWindow) {
    struct Delegate : ApplicationDelegate {
        std::shared_ptr<Window> w = std::make_shared<Window>(Rect(0, 0, 375, 667));
        std::shared_ptr<Window> window() const override { return w; }
    };
    auto app = std::make_shared<Application>();
    auto delegate = std::make_shared<Delegate>();
    // Once the application has a delegate, show() uses the delegate's window even though the
    // fixture's window is key.
    app->setDelegate(delegate);
    auto s = sheet();
    s->show();
    EXPECT_EQ(s->window(), delegate->w.get());  // not the key window of the fixture
    delegate->w->layoutIfNeeded();
    EXPECT_TRUE(widgettest::rectNear(s->frame(), Rect(0, 0, 375, 667)));
}

TEST_F(SelectViewTest, ADriverScriptPicksADayAndConfirms) {
    Calendar cal;
    auto s = sheet();
    // Starting from the 12th, the script ends past the 13th, still in December. The OK block reads
    // the picker before the sheet goes.
    picker->setDate(*cal.dateFromComponents(2026, 12, 12, 9, 0));
    Date chosen;
    s->setOkBlock([&] { chosen = picker->date(); });
    s->show();
    ScriptDriver driver(*window);
    driver.registerStandardSteps();
    // A tap on a neighbour row turns the wheel to it; a swipe up turns it further.
    ASSERT_EQ(driver.runScript("tap \"13日\"\nswipe \"13日\" up\ntap \"确定\"\n"), 0)
        << driver.lastError();
    const auto c = cal.components(chosen);
    EXPECT_EQ(c.month, 12);
    EXPECT_GT(c.day, 13);
    EXPECT_FALSE(onScreen(s.get()));
}

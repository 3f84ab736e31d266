/*
 * Drives a PickerView and a DatePicker through simulated touches on the window. Rows and titles
 * come from data source callbacks. Selection changes either from code, which reports nothing, or
 * from drags and taps, which are reported to the delegate or sent as ValueChanged. The picker
 * fixture uses a 24-by-60 clock source that records each reported pick. The date picker fixture
 * counts ValueChanged events and turns a wheel by dragging from the centre of its selection band
 * by a whole number of row heights.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ViewTree.h"

using namespace plat;
using uitest::UiTest;

namespace {

// Hours and minutes, like the reminder editor's time picker.
struct Clock24 : PickerViewDataSource, PickerViewDelegate {
    // Each delegate report is kept in order, so tests can check both how many there were and
    // which.
    std::vector<std::pair<std::int64_t, std::int64_t>> picked;  // (row, component)
    std::int64_t numberOfComponents(PickerView&) override { return 2; }
    std::int64_t numberOfRows(PickerView&, std::int64_t c) override { return c == 0 ? 24 : 60; }
    std::string titleForRow(PickerView&, std::int64_t row, std::int64_t) override {
        // Titles are two digits, so row 9 shows "09" and findViewWithText can locate a row by its
        // title.
        return strformat("%02d", int(row));
    }
    void didSelectRow(PickerView&, std::int64_t row, std::int64_t c) override {
        picked.emplace_back(row, c);
    }
};

class PickerViewTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        picker = std::make_shared<PickerView>(Rect(0, 388, 320, 180));
        picker->setDataSource(&clock);
        picker->setDelegate(&clock);
        window->addSubview(picker);
        window->layoutIfNeeded();
    }
    // Clears the pointers to clock that the picker was given, before the fixture and its clock
    // member go away.
    void TearDown() override {
        picker->setDataSource(nullptr);
        picker->setDelegate(nullptr);
        UiTest::TearDown();
    }
    Point centreOf(std::int64_t component) {
        // The centre of a component's selection band, converted to window points, which is where
        // the taps and drags in these tests start.
        return picker->convertPoint(picker->selectionRect(component).center(), nullptr);
    }
    Clock24 clock;
    std::shared_ptr<PickerView> picker;
};

}  // namespace

TEST_F(PickerViewTest, ComponentsRowsTitlesAndSelection) {
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 60);
    EXPECT_EQ(picker->selectedRow(0), 0);
    picker->selectRow(9, 0, false);
    picker->selectRow(75, 1, false);  // clamped to the last row
    EXPECT_EQ(picker->selectedRow(0), 9);
    EXPECT_EQ(picker->selectedRow(1), 59);
    // A component past the last one answers -1 instead of a row.
    EXPECT_EQ(picker->selectedRow(7), -1);
    EXPECT_TRUE(clock.picked.empty());  // selecting from code tells nobody
    window->layoutIfNeeded();
    // The selected rows are drawn on the centre line, their neighbours around them.
    auto nine = findViewWithText(*window, "09");
    ASSERT_TRUE(nine);
    EXPECT_NEAR(nine->frameInWindow().midY(), centreOf(0).y, 1);
    EXPECT_TRUE(findViewWithText(*window, "11"));
    // Only rows near the selection get views: with row 9 selected, row 11 (two below) is shown and
    // row 12 is not.
    EXPECT_FALSE(findViewWithText(*window, "12"));
}

TEST_F(PickerViewTest, DraggingAColumnTurnsItsWheelAndTellsTheDelegate) {
    picker->selectRow(10, 1, false);
    const Point c = centreOf(1);
    const double rh = picker->rowHeight(1);
    // Pulling up by three row heights from the centre turns the wheel forward three rows, so 10
    // becomes 13. The other component stays where it was.
    window->drag(c, {c.x, c.y - 3 * rh}, 10);
    EXPECT_EQ(picker->selectedRow(1), 13);
    EXPECT_EQ(picker->selectedRow(0), 0);
    // The whole drag gives a single report, for the row where the wheel settled, not one for each
    // row it passed.
    ASSERT_EQ(clock.picked.size(), 1u);
    EXPECT_EQ(clock.picked[0], (std::pair<std::int64_t, std::int64_t>{13, 1}));
    // Past the first row the wheel stops there.
    window->drag(c, {c.x, c.y + 30 * rh}, 10);
    EXPECT_EQ(picker->selectedRow(1), 0);
}

TEST_F(PickerViewTest, TappingANeighbourSelectsIt) {
    picker->selectRow(5, 0, false);
    const Point c = centreOf(0);
    window->tap({c.x, c.y + picker->rowHeight(0)});
    EXPECT_EQ(picker->selectedRow(0), 6);
    // Two rows above the centre, starting from row 6: 6 - 2 = 4.
    window->tap({c.x, c.y - 2 * picker->rowHeight(0)});
    EXPECT_EQ(picker->selectedRow(0), 4);
    window->tap(c);  // the selected row itself: nothing changes, nobody is told
    // There are two reports, one for each tap that changed the row; the tap on the selected row
    // added none.
    EXPECT_EQ(clock.picked.size(), 2u);
}

TEST_F(PickerViewTest, ReloadKeepsSelectionsThatStillExist) {
    picker->selectRow(20, 0, false);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRow(0), 20);
}

// ---- Date picker ---------------------------------------------------------------------------

class DatePickerTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        picker = std::make_shared<DatePicker>(Rect(0, 388, 320, 180));
        picker->addTarget(ControlEvent::ValueChanged, [this](Control&) { ++changes; });
        window->addSubview(picker);
    }
    Date day(int y, int m, int d, int h = 0, int mi = 0) {
        // These tests pass only valid dates, so the result is dereferenced without a check.
        return *cal.dateFromComponents(y, m, d, h, mi);
    }
    void turn(std::int64_t component, int rows) {
        window->layoutIfNeeded();
        auto& w = picker->wheels();
        // Pulling up by a number of row heights turns that many rows forward, and a negative count
        // turns back. The layout first makes sure the selection rect is current.
        const Point c = w.convertPoint(w.selectionRect(component).center(), nullptr);
        window->drag(c, {c.x, c.y - rows * w.rowHeight(component)}, 10);
    }
    Calendar cal;
    std::shared_ptr<DatePicker> picker;
    int changes = 0;
};

TEST_F(DatePickerTest, DateModeShowsYearMonthDayAndTurnsByDay) {
    picker->setDatePickerMode(DatePickerMode::Date);
    picker->setDate(day(2026, 12, 12, 9, 30));
    // Setting the date from code sends no ValueChanged.
    EXPECT_EQ(changes, 0);
    auto& w = picker->wheels();
    EXPECT_EQ(w.numberOfComponents(), 3);
    EXPECT_EQ(w.titleForRow(w.selectedRow(0), 0), "2026年");
    EXPECT_EQ(w.titleForRow(w.selectedRow(1), 1), "12月");
    EXPECT_EQ(w.titleForRow(w.selectedRow(2), 2), "12日");
    // December has 31 days, so the day wheel has 31 rows.
    EXPECT_EQ(w.numberOfRowsInComponent(2), 31);

    turn(2, 3);
    EXPECT_EQ(changes, 1);
    const auto c = cal.components(picker->date());
    EXPECT_EQ(c.day, 15);
    EXPECT_EQ(c.month, 12);
    EXPECT_EQ(c.hour, 9);  // the time of day is kept
    EXPECT_EQ(c.minute, 30);
}

TEST_F(DatePickerTest, DayCountFollowsTheMonthAndTheDayIsKeptInside) {
    picker->setDatePickerMode(DatePickerMode::Date);
    picker->setDate(day(2024, 1, 31));
    turn(1, 1);  // January 31 -> February: the 29th of a leap year
    const auto c = cal.components(picker->date());
    EXPECT_EQ(c.month, 2);
    // The day is clamped to the new month's length, and the day wheel's row count follows the
    // month.
    EXPECT_EQ(c.day, 29);
    EXPECT_EQ(picker->wheels().numberOfRowsInComponent(2), 29);
}

TEST_F(DatePickerTest, MinimumDateHoldsForCodeAndForTheWheels) {
    picker->setDatePickerMode(DatePickerMode::Date);
    const Date min = day(2026, 12, 12, 10, 0);
    picker->setMinimumDate(min);
    picker->setDate(day(2020, 1, 1));
    // An earlier date set from code is raised to the minimum, time of day included.
    EXPECT_EQ(picker->date(), min);
    EXPECT_EQ(picker->wheels().titleForRow(0, 0), "2026年");  // no earlier years are offered

    picker->setDate(day(2026, 12, 20, 10, 0));
    turn(2, -15);  // towards the 5th: the wheels turn back to the minimum
    EXPECT_EQ(picker->date(), min);
    // The turn counts as one change even though the result was pulled back to the minimum.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->wheels().titleForRow(picker->wheels().selectedRow(2), 2), "12日");
}

TEST_F(DatePickerTest, TimeAndDateAndTimeModes) {
    picker->setDatePickerMode(DatePickerMode::Time);
    picker->setDate(day(2026, 12, 12, 8, 5));
    auto& w = picker->wheels();
    EXPECT_EQ(w.numberOfComponents(), 2);
    EXPECT_EQ(w.numberOfRowsInComponent(0), 24);
    EXPECT_EQ(w.numberOfRowsInComponent(1), 60);
    turn(0, 2);
    auto c = cal.components(picker->date());
    EXPECT_EQ(c.hour, 10);
    EXPECT_EQ(c.day, 12);

    picker->setDatePickerMode(DatePickerMode::DateAndTime);
    picker->setDate(Date::now());
    EXPECT_EQ(w.numberOfComponents(), 3);
    // In DateAndTime mode the first wheel steps by whole days, and today's row has its own title
    // instead of a date.
    EXPECT_EQ(w.titleForRow(w.selectedRow(0), 0), "今天");
    turn(0, 1);
    // One row on that first wheel is one day later.
    EXPECT_EQ(cal.daysBetween(Date::now(), picker->date()), 1);
}

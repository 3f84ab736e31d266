/*
 * Drives a PickerView through the nested Wheels class, which answers as its data source and
 * delegate from the picker's mode, date and limits. Setters store a value, clamp date_ and call
 * showDate, which reloads the wheels and selects the rows for date_. A wheel turn reaches
 * wheelTurned, which rebuilds a date from the selected rows, clamps it, shows it and sends
 * ValueChanged.
 */
#include "platform/ui/DatePicker.h"

#include <algorithm>

#include "platform/core/StringFormat.h"

namespace plat {

namespace {
// A month outside 1 to 12 yields 30. Leap rule examples: February has 29 days in 2024, 28 in 1900
// and 29 in 2000.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 30;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}
const char* const kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
}  // namespace

// Answers the wheels' questions from the picker's mode, date and limits.
class DatePicker::Wheels : public PickerViewDataSource, public PickerViewDelegate {
  public:
    explicit Wheels(DatePicker& p) : p_(p) {}

    // Stretched to include date_'s own year, so the year row computed in showDate is never
    // negative.
    int firstYear() const {
        int y = p_.minimumDate_ ? p_.calendar_.components(*p_.minimumDate_).year : kFirstYear;
        return std::min(y, p_.calendar_.components(p_.date_).year);
    }
    int lastYear() const {
        int y = p_.maximumDate_ ? p_.calendar_.components(*p_.maximumDate_).year : kLastYear;
        return std::max(y, p_.calendar_.components(p_.date_).year);
    }
    // Rows run from dayZero to the last day inclusive, at least 1; with no limits that is 3650
    // days on either side of the anchor plus the anchor's own day, 7301 rows.
    int dayCount() const {
        const Date zero = p_.dayZero();
        const Date last =
            p_.maximumDate_
                ? p_.calendar_.startOfDay(*p_.maximumDate_)
                : p_.calendar_.addingDays(p_.calendar_.startOfDay(p_.dayWheelAnchor_), kDaySpan);
        return std::max(1, p_.calendar_.daysBetween(zero, last) + 1);
    }

    std::int64_t numberOfComponents(PickerView&) override {
        return p_.mode_ == DatePickerMode::Time ? 2 : 3;
    }
    std::int64_t numberOfRows(PickerView& picker, std::int64_t c) override {
        switch (p_.mode_) {
            case DatePickerMode::Date: {
                if (c == 0) return lastYear() - firstYear() + 1;
                if (c == 1) return 12;
                const auto d = p_.calendar_.components(p_.date_);
                // A negative selected row is taken as no selection and falls back to date_'s year
                // or month.
                const std::int64_t yr = picker.selectedRow(0), mo = picker.selectedRow(1);
                // While the wheels turn, the day count follows the year and month shown.
                const int year = yr >= 0 ? firstYear() + int(yr) : d.year;
                const int month = mo >= 0 ? int(mo) + 1 : d.month;
                return daysInMonth(year, month);
            }
            case DatePickerMode::Time:
                return c == 0 ? 24 : 60;
            case DatePickerMode::DateAndTime:
                if (c == 0) return dayCount();
                return c == 1 ? 24 : 60;
        }
        return 0;
    }
    std::string titleForRow(PickerView&, std::int64_t row, std::int64_t c) override {
        switch (p_.mode_) {
            case DatePickerMode::Date:
                if (c == 0) return strformat("%d年", firstYear() + int(row));
                if (c == 1) return strformat("%d月", int(row) + 1);
                return strformat("%d日", int(row) + 1);
            case DatePickerMode::Time:
                return strformat("%02d", int(row));
            case DatePickerMode::DateAndTime: {
                if (c != 0) return strformat("%02d", int(row));
                const Date day = p_.calendar_.addingDays(p_.dayZero(), int(row));
                const auto today = p_.calendar_.startOfDay(Date::now());
                // The day equal to today's start gets a fixed title in place of month, day and
                // weekday.
                if (p_.calendar_.daysBetween(today, day) == 0) return "今天";
                const auto d = p_.calendar_.components(day);
                return strformat("%d月%d日 周%s", d.month, d.day,
                                 kWeekdays[std::clamp(d.weekday - 1, 0, 6)]);
            }
        }
        return {};
    }
    double widthForComponent(PickerView& picker, std::int64_t c) override {
        if (p_.mode_ != DatePickerMode::DateAndTime) return 0;
        // The day wheel takes half, and hour and minute a quarter each, of the width left after
        // both side margins and both column gaps.
        const double w = picker.width() - 2 * PickerView::kSideMargin - 2 * PickerView::kColumnGap;
        return c == 0 ? w * 0.5 : w * 0.25;
    }
    void didSelectRow(PickerView&, std::int64_t, std::int64_t) override { p_.wheelTurned(); }

  private:
    DatePicker& p_;
};

DatePicker::DatePicker(const Rect& frame) : Control(frame) {
    // date_ and the anchor are set before the wheels exist because showDate, at the end, makes the
    // wheels ask the adapter, which reads them.
    date_ = Date::now();
    dayWheelAnchor_ = date_;
    adapter_ = std::make_unique<Wheels>(*this);
    wheels_ = std::make_shared<PickerView>(bounds());
    wheels_->setAutoresizingMask(Autoresizing::FlexibleSize);
    wheels_->setDataSource(adapter_.get());
    wheels_->setDelegate(adapter_.get());
    addSubview(wheels_);
    showDate();
}

// The wheels are shared and hold raw pointers to adapter_, which is destroyed before this object's
// reference to wheels_, so they are detached first.
DatePicker::~DatePicker() {
    wheels_->setDataSource(nullptr);
    wheels_->setDelegate(nullptr);
}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    showDate();
}

void DatePicker::setTimeZone(const std::string& zone) {
    calendar_ = Calendar(zone);
    showDate();
}

// Maximum is applied before minimum, so if the limits cross, the minimum wins.
Date DatePicker::clamped(const Date& d) const {
    Date out = d;
    if (maximumDate_ && out > *maximumDate_) out = *maximumDate_;
    if (minimumDate_ && out < *minimumDate_) out = *minimumDate_;
    return out;
}

void DatePicker::setDate(const Date& date, bool) {
    date_ = clamped(date);
    // Moves the day-wheel anchor to the new date, which recentres that wheel when there is no
    // minimum; wheel turns never move the anchor.
    dayWheelAnchor_ = date_;
    showDate();
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
    minimumDate_ = date;
    date_ = clamped(date_);
    showDate();
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
    maximumDate_ = date;
    date_ = clamped(date_);
    showDate();
}

// Row 0 of the day wheel: the minimum's day, or otherwise kDaySpan days before the anchor's day.
Date DatePicker::dayZero() const {
    if (minimumDate_) return calendar_.startOfDay(*minimumDate_);
    return calendar_.addingDays(calendar_.startOfDay(dayWheelAnchor_), -kDaySpan);
}

void DatePicker::showDate() {
    const auto d = calendar_.components(date_);
    wheels_->reloadAllComponents();
    switch (mode_) {
        // Year and month are selected before the second reload because the day row count reads
        // those selected rows.
        case DatePickerMode::Date:
            wheels_->selectRow(d.year - adapter_->firstYear(), 0, false);
            wheels_->selectRow(d.month - 1, 1, false);
            wheels_->reloadAllComponents();  // the day count of the month shown
            wheels_->selectRow(d.day - 1, 2, false);
            break;
        case DatePickerMode::Time:
            wheels_->selectRow(d.hour, 0, false);
            wheels_->selectRow(d.minute, 1, false);
            break;
        case DatePickerMode::DateAndTime:
            // The day row is the number of days from dayZero to date_.
            wheels_->selectRow(calendar_.daysBetween(dayZero(), date_), 0, false);
            wheels_->selectRow(d.hour, 1, false);
            wheels_->selectRow(d.minute, 2, false);
            break;
    }
    setNeedsLayout();
}

void DatePicker::wheelTurned() {
    // Parts of date_ that the mode has no wheel for (seconds always, the time in date mode, the
    // day in time mode) are kept.
    const auto now = calendar_.components(date_);
    std::optional<Date> picked;
    auto row = [this](std::int64_t c) { return int(wheels_->selectedRow(c)); };
    switch (mode_) {
        case DatePickerMode::Date: {
            const int y = adapter_->firstYear() + row(0), m = row(1) + 1;
            // Cut to the month's length: day 31 with February 2025 gives 28 February.
            const int day = std::min(row(2) + 1, daysInMonth(y, m));
            picked = calendar_.dateFromComponents(y, m, day, now.hour, now.minute, now.second);
            break;
        }
        case DatePickerMode::Time:
            picked = calendar_.dateFromComponents(now.year, now.month, now.day, row(0), row(1),
                                                  now.second);
            break;
        case DatePickerMode::DateAndTime: {
            const auto day = calendar_.components(calendar_.addingDays(dayZero(), row(0)));
            picked = calendar_.dateFromComponents(day.year, day.month, day.day, row(1), row(2),
                                                  now.second);
            break;
        }
    }
    // Clamping and then showDate turn the wheels back to a limit, and ValueChanged is sent even
    // when the date ends up unchanged.
    if (picked) date_ = clamped(*picked);
    showDate();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void DatePicker::layoutSubviews() {
    wheels_->setFrame(bounds());
}

}  // namespace plat

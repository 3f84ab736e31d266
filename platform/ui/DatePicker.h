#pragma once
// A date picker: wheels for the parts of a date on the device's calendar, in one of three modes:
//   Date         year ("2026年"), month ("12月"), day ("12日"); the time of day is kept
//   Time         hour ("09"), minute ("05"); the day is kept
//   DateAndTime  day ("12月12日 周六", "今天"), hour, minute
// A user's turn of a wheel changes the date and sends the value-changed control event; a date
// before minimumDate (or after maximumDate) turns the wheels back to that limit. Setting the date
// from code sends nothing and is clamped to the limits the same way.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"

namespace plat {

enum class DatePickerMode { Time, Date, DateAndTime };

class DatePicker : public Control {
  public:
    static constexpr double kDefaultHeight = PickerView::kDefaultHeight;
    // Without limits the date mode offers these years, the date-and-time mode this many days on
    // either side of the date shown.
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2100;
    static constexpr int kDaySpan = 3650;

    explicit DatePicker(const Rect& frame = Rect(0, 0, 320, kDefaultHeight));
    ~DatePicker() override;

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);

    Date date() const { return date_; }
    void setDate(const Date& date, bool animated = false);
    std::optional<Date> minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<Date> date);
    std::optional<Date> maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<Date> date);
    // The calendar's zone (the device's by default).
    const Calendar& calendar() const { return calendar_; }
    void setTimeZone(const std::string& zone);

    // The wheels (tests and the driver turn them like a finger would).
    PickerView& wheels() { return *wheels_; }

    void layoutSubviews() override;

  private:
    class Wheels;
    friend class Wheels;
    Date clamped(const Date& d) const;
    void showDate();
    void wheelTurned();
    Date dayZero() const;  // first day of the date-and-time day wheel

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    Calendar calendar_;
    Date date_;
    std::optional<Date> minimumDate_;
    std::optional<Date> maximumDate_;
    std::shared_ptr<PickerView> wheels_;
    std::unique_ptr<Wheels> adapter_;
    Date dayWheelAnchor_;  // the day the date-and-time wheel is centred on
};

}  // namespace plat

#pragma once
// The Gregorian calendar in a time zone (the device's unless one is named): date components,
// start of day, adding days, whole days between two dates.
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace plat {

struct DateComponents {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 Sunday ... 7 Saturday
    int nanosecond = 0;
};

class Calendar {
  public:
    // The Gregorian calendar in the device's current time zone.
    Calendar();
    // The Gregorian calendar in the named zone (an unknown name falls back to UTC).
    explicit Calendar(std::string timeZone);

    const std::string& timeZone() const { return zone_; }

    DateComponents components(const Date& date) const;
    // The moment of the given local date and time; nothing when the fields are out of range.
    // Local times that a daylight-saving change skips move forward by the gap; local times that
    // occur twice give the earlier moment.
    std::optional<Date> dateFromComponents(int year, int month, int day, int hour = 0,
                                           int minute = 0, int second = 0) const;

    Date startOfDay(const Date& date) const;
    // The same local time n calendar days later (n may be negative); across a daylight-saving
    // change the result is not a multiple of 86400 seconds away.
    Date addingDays(const Date& date, int days) const;
    // Whole calendar days from the day of `from` to the day of `to` (negative when to is
    // earlier), counted on local days, so daylight-saving changes do not shift it.
    int daysBetween(const Date& from, const Date& to) const;
    int hour(const Date& date) const { return components(date).hour; }
    int minute(const Date& date) const { return components(date).minute; }

  private:
    std::string zone_;
};

}  // namespace plat

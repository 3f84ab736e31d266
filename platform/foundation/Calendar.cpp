/*
 * Date conversion and calendar arithmetic for a named zone, done through the ICU calendar that
 * icu_cache::calendar returns for zone_. Each method fetches that calendar and sets its time or
 * fields before reading or computing, since it keeps state from earlier use. Without a calendar
 * the methods fall back to empty components, nothing, the unchanged date, or fixed 86400-second
 * days.
 */
#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/IcuCache.h"

namespace plat {
namespace {

// ICU's UDate counts milliseconds since 1970, so 1.5 seconds becomes 1500.0.
UDate toUDate(const Date& d) {
    return d.timeIntervalSince1970() * 1000.0;
}
Date fromUDate(UDate ms) {
    return Date(ms / 1000.0);
}

}  // namespace

Calendar::Calendar() : zone_(DeviceSettings::shared().timeZone()) {}

Calendar::Calendar(std::string timeZone) : zone_(std::move(timeZone)) {}

DateComponents Calendar::components(const Date& date) const {
    DateComponents c;
    auto cal = icu_cache::calendar(zone_);
    if (!cal) return c;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    c.year = cal->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0 for January, so adding 1 gives 1-12.
    c.month = cal->get(UCAL_MONTH, status) + 1;
    c.day = cal->get(UCAL_DATE, status);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal->get(UCAL_MINUTE, status);
    c.second = cal->get(UCAL_SECOND, status);
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    // Nanoseconds from the date itself: ICU keeps only milliseconds.
    const double s = date.timeIntervalSince1970();
    // For s = 10.25 this gives 250000000; the modulo turns a fraction that rounds up to a full 1e9
    // into 0.
    c.nanosecond = static_cast<int>(std::llround((s - std::floor(s)) * 1e9) % 1000000000);
    return c;
}

std::optional<Date> Calendar::dateFromComponents(int year, int month, int day, int hour, int minute,
                                                 int second) const {
    if (month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        return std::nullopt;
    }
    auto cal = icu_cache::calendar(zone_);
    if (!cal) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Clears fields left by the calendar's earlier use, so the unset millisecond field is zero.
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, year);
    cal->set(UCAL_MONTH, month - 1);
    // Day 1 first, so getActualMaximum measures the requested month: February 2023 gives 28, and
    // day 30 returns nothing instead of rolling into March.
    cal->set(UCAL_DATE, 1);
    if (day > cal->getActualMaximum(UCAL_DATE, status)) return std::nullopt;
    cal->set(UCAL_DATE, day);
    cal->set(UCAL_HOUR_OF_DAY, hour);
    cal->set(UCAL_MINUTE, minute);
    cal->set(UCAL_SECOND, second);
    // A wall time that a daylight-saving change skips is read with the offset before the change,
    // which lands it the length of the gap later.
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    // A wall time that occurs twice (the hour the clocks go back) is the earlier moment.
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    const UDate ms = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(ms);
}

Date Calendar::startOfDay(const Date& date) const {
    auto cal = icu_cache::calendar(zone_);
    if (!cal) return date;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    // Midnight of the local day in zone_; on failure the input date is returned as it was.
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    const UDate ms = cal->getTime(status);
    return U_FAILURE(status) ? date : fromUDate(ms);
}

Date Calendar::addingDays(const Date& date, int days) const {
    auto cal = icu_cache::calendar(zone_);
    // Without a calendar every day is 86400 seconds, with no daylight-saving shift.
    if (!cal) return date.addingTimeInterval(days * 86400.0);
    UErrorCode status = U_ZERO_ERROR;
    // Keep the sub-millisecond part that ICU would drop.
    const double ms = toUDate(date);
    const double whole = std::floor(ms);
    cal->setTime(whole, status);
    cal->add(UCAL_DATE, days, status);
    const UDate out = cal->getTime(status);
    if (U_FAILURE(status)) return date.addingTimeInterval(days * 86400.0);
    // For ms = 1000.75, ICU works on 1000 and the 0.75 is added back here.
    return fromUDate(out + (ms - whole));
}

int Calendar::daysBetween(const Date& from, const Date& to) const {
    auto cal = icu_cache::calendar(zone_);
    // Fallback counts elapsed time, so -1.5 days floors to -2.
    if (!cal) return static_cast<int>(std::floor(to.timeIntervalSinceDate(from) / 86400.0));
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(from), status);
    // Julian day numbers of the local dates, so 23:59 to 00:01 the next day gives 1.
    const int a = cal->get(UCAL_JULIAN_DAY, status);
    cal->setTime(toUDate(to), status);
    const int b = cal->get(UCAL_JULIAN_DAY, status);
    return b - a;
}

}  // namespace plat

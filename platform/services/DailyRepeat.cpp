#include "platform/services/DailyRepeat.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace plat::daily_repeat {
namespace {

constexpr double kDay = 86400.0;

std::unique_ptr<icu::TimeZone> zoneNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    std::unique_ptr<icu::TimeZone> tz(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    if (!tz) return nullptr;
    icu::UnicodeString id;
    tz->getID(id);
    if (id == icu::UnicodeString(u"Etc/Unknown")) return nullptr;
    return tz;
}

Date plainNextDay(const Date& current) {
    return current.addingTimeInterval(kDay);
}

}  // namespace

bool knowsTimeZone(const std::string& timeZone) {
    return zoneNamed(timeZone) != nullptr;
}

Date nextAfterOccurrence(const Date& firstFire, const Date& current, const std::string& timeZone) {
    auto tz = zoneNamed(timeZone);
    if (!tz) return plainNextDay(current);
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar cal(tz.release(), status);
    if (U_FAILURE(status)) return plainNextDay(current);
    // A wall-clock time that happens twice (autumn) means its first occurrence; one that is
    // skipped (spring) keeps the offset before the change, i.e. fires as the clocks jump past.
    cal.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    cal.setSkippedWallTimeOption(UCAL_WALLTIME_LAST);

    cal.setTime(firstFire.timeIntervalSince1970() * 1000.0, status);
    const int hour = cal.get(UCAL_HOUR_OF_DAY, status);
    const int minute = cal.get(UCAL_MINUTE, status);
    const int second = cal.get(UCAL_SECOND, status);
    const int millis = cal.get(UCAL_MILLISECOND, status);

    cal.setTime(current.timeIntervalSince1970() * 1000.0, status);
    const int year = cal.get(UCAL_EXTENDED_YEAR, status);
    const int month = cal.get(UCAL_MONTH, status);
    const int day = cal.get(UCAL_DATE, status);
    if (U_FAILURE(status)) return plainNextDay(current);

    cal.clear();
    cal.set(UCAL_EXTENDED_YEAR, year);
    cal.set(UCAL_MONTH, month);
    cal.set(UCAL_DATE, day + 1);  // lenient: the 32nd is the 1st of the next month
    cal.set(UCAL_HOUR_OF_DAY, hour);
    cal.set(UCAL_MINUTE, minute);
    cal.set(UCAL_SECOND, second);
    cal.set(UCAL_MILLISECOND, millis);
    const UDate next = cal.getTime(status);
    if (U_FAILURE(status)) return plainNextDay(current);
    const Date result(next / 1000.0);
    // Never step backwards or stand still, whatever the zone data says.
    return result > current ? result : plainNextDay(current);
}

Date firstLaterThan(const Date& firstFire, const Date& current, const Date& now,
                    const std::string& timeZone) {
    if (current > now) return current;
    // A few plain days at most are left once close to now. Far enough from now a day is lost in
    // the rounding of the number (adding it changes nothing): the loops end all the same, and the
    // date comes back not later than now.
    auto stepPast = [&](Date date) {
        for (int i = 0; i < 8 && date <= now; ++i) date = plainNextDay(date);
        return date;
    };
    if (!zoneNamed(timeZone)) {
        const double behind = now.timeIntervalSinceDate(current);
        return stepPast(current.addingTimeInterval((std::floor(behind / kDay) + 1) * kDay));
    }
    // Far behind (the app was not running for a while): jump close to now, then step.
    Date cur = current;
    if (now.timeIntervalSinceDate(current) > 3 * kDay)
        cur = nextAfterOccurrence(firstFire, now.addingTimeInterval(-2 * kDay), timeZone);
    for (int i = 0; i < 16 && cur <= now; ++i) cur = nextAfterOccurrence(firstFire, cur, timeZone);
    return stepPast(cur);
}

}  // namespace plat::daily_repeat

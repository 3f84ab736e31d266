// Dates, calendars and patterns in a zone with daylight saving (Europe/Berlin) and one without
// (Asia/Shanghai).
#include <gtest/gtest.h>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DeviceSettings.h"

using plat::Calendar;
using plat::Date;
using plat::DateFormatter;
using plat::DeviceSettings;

namespace {

// 2024-01-01T00:00:00Z
constexpr double k2024 = 1704067200;

// Every test that changes the device zone or locale uses this fixture, so TearDown resets the
// shared settings and the next test does not inherit them.
class DeviceZone : public ::testing::Test {
  protected:
    void TearDown() override { DeviceSettings::shared().reset(); }
    // ASSERT_TRUE in a helper returns only from the helper. If a zone is refused, the failure is
    // recorded but the calling test goes on running.
    static void zone(const char* id) { ASSERT_TRUE(DeviceSettings::shared().setTimeZone(id)); }
};

}  // namespace

TEST(Date, SecondsSince1970And2001) {
    // Seconds from 1970 to 2001 are 978307200, so the same instant reads 978307200 from one epoch
    // and 0 from the other.
    const Date d = Date::fromSince2001(0);
    EXPECT_EQ(d.timeIntervalSince1970(), 978307200.0);
    EXPECT_EQ(d.timeIntervalSinceReferenceDate(), 0.0);
    // timeIntervalSinceDate is the receiver minus the argument: 10 - 4 gives 6.
    EXPECT_EQ(Date(10).timeIntervalSinceDate(Date(4)), 6.0);
    EXPECT_LT(Date(1), Date(2));
    EXPECT_EQ(Date(1.5).addingTimeInterval(1), Date(2.5));
}

TEST_F(DeviceZone, DefaultComesFromTzAndUnknownZonesAreRefused) {
    // The test runner sets TZ=Asia/Shanghai unless told otherwise.
    if (std::string(getenv("TZ") ? getenv("TZ") : "") == "Asia/Shanghai") {
        EXPECT_EQ(DeviceSettings::shared().timeZone(), "Asia/Shanghai");
    }
    // An unknown zone id and an empty id are both refused.
    EXPECT_FALSE(DeviceSettings::shared().setTimeZone("Mars/Olympus"));
    EXPECT_FALSE(DeviceSettings::shared().setTimeZone(""));
    zone("Europe/Berlin");
    EXPECT_EQ(DeviceSettings::shared().timeZone(), "Europe/Berlin");
    // A Calendar built with no zone takes the device zone in force when it is made.
    EXPECT_EQ(Calendar().timeZone(), "Europe/Berlin");
}

TEST_F(DeviceZone, SameInstantDifferentDayByZone) {
    // k2024 plus 20 hours is 20:00 UTC. Berlin adds one hour in winter and Shanghai adds eight,
    // which crosses midnight.
    const Date evening(k2024 + 20 * 3600);  // 21:00 in Berlin, 04:00 next day in Shanghai
    zone("Europe/Berlin");
    EXPECT_EQ(DateFormatter::fixedFormat("yyyy-MM-dd HH:mm").stringFromDate(evening),
              "2024-01-01 21:00");
    zone("Asia/Shanghai");
    EXPECT_EQ(DateFormatter::fixedFormat("yyyy-MM-dd HH:mm").stringFromDate(evening),
              "2024-01-02 04:00");
}

TEST_F(DeviceZone, ComponentsAndWeekday) {
    zone("Asia/Shanghai");
    // Shanghai is UTC+8, so midnight UTC reads 08:00, and the extra 0.25 s shows up as 250000000
    // nanoseconds.
    const auto c = Calendar().components(Date(k2024 + 0.25));  // Monday 08:00:00.25
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 8);
    EXPECT_EQ(c.minute, 0);
    // Weekdays count from Sunday as 1, so Monday is 2.
    EXPECT_EQ(c.weekday, 2);
    EXPECT_EQ(c.nanosecond, 250000000);
    // k2024 - 3601 is 22:59:59 UTC on 31 December, which is 23:59:59 in Berlin, a Sunday.
    EXPECT_EQ(Calendar("Europe/Berlin").components(Date(k2024 - 3601)).weekday,
              1);  // Sunday 23:59:59
}

TEST_F(DeviceZone, DaylightSavingDayHasTwentyThreeHours) {
    zone("Europe/Berlin");
    const Calendar cal;
    // Berlin's clocks jump from 02:00 to 03:00 on 31 March 2024.
    const Date noonBefore = *cal.dateFromComponents(2024, 3, 30, 12, 0, 0);
    // addingDays keeps the wall-clock time, so noon to noon across the jump is only 23 elapsed
    // hours.
    const Date noonAfter = cal.addingDays(noonBefore, 1);
    EXPECT_EQ(noonAfter.timeIntervalSinceDate(noonBefore), 23 * 3600.0);
    EXPECT_EQ(cal.hour(noonAfter), 12);
    EXPECT_EQ(cal.daysBetween(noonBefore, noonAfter), 1);
    const Date startOfDstDay = cal.startOfDay(noonAfter);
    // Midnight on the 31st is still CET, and one hour is skipped before noon CEST, so 11 hours
    // pass, not 12.
    EXPECT_EQ(noonAfter.timeIntervalSinceDate(startOfDstDay), 11 * 3600.0);
    // Late evening to just after midnight is still one calendar day.
    const Date late = *cal.dateFromComponents(2024, 3, 30, 23, 30);
    const Date early = *cal.dateFromComponents(2024, 3, 31, 0, 10);
    // daysBetween counts calendar days, not 24-hour spans: 40 minutes across midnight is one day,
    // and the reverse order gives -1.
    EXPECT_EQ(cal.daysBetween(late, early), 1);
    EXPECT_EQ(cal.daysBetween(early, late), -1);
    // Going back 400 days crosses several clock changes, and the count stays exact.
    EXPECT_EQ(cal.daysBetween(early, cal.addingDays(early, -400)), -400);
    // Autumn: the day has 25 hours.
    const Date octNoon = *cal.dateFromComponents(2024, 10, 26, 12);
    // On 27 October the hour from 02:00 to 03:00 happens twice, so noon to noon is 25 hours.
    EXPECT_EQ(cal.addingDays(octNoon, 1).timeIntervalSinceDate(octNoon), 25 * 3600.0);
}

TEST_F(DeviceZone, SkippedAndRepeatedWallTimes) {
    const Calendar berlin("Europe/Berlin");
    // 02:30 does not exist on 31 March: it becomes 03:30 CEST.
    EXPECT_EQ(berlin.dateFromComponents(2024, 3, 31, 2, 30)->timeIntervalSince1970(),
              berlin.dateFromComponents(2024, 3, 31, 3, 30)->timeIntervalSince1970());
    // 02:30 happens twice on 27 October: the first one (CEST, 00:30 UTC).
    EXPECT_EQ(berlin.dateFromComponents(2024, 10, 27, 2, 30)->timeIntervalSince1970(),
              1729989000.0);
    // Dates that do not exist give no value: 30 February, 29 February in 2023 (not a leap year),
    // month 13 and hour 24. 2024 is a leap year, so its 29 February is accepted.
    EXPECT_FALSE(berlin.dateFromComponents(2024, 2, 30));
    EXPECT_FALSE(berlin.dateFromComponents(2023, 2, 29));
    EXPECT_TRUE(berlin.dateFromComponents(2024, 2, 29));
    EXPECT_FALSE(berlin.dateFromComponents(2024, 13, 1));
    EXPECT_FALSE(berlin.dateFromComponents(2024, 1, 1, 24));
}

TEST_F(DeviceZone, StrictParsing) {
    zone("Asia/Shanghai");
    const auto day = DateFormatter::fixedFormat("yyyy-MM-dd");
    ASSERT_TRUE(day.dateFromString("2024-01-02"));
    // Local midnight on 2 January in Shanghai (UTC+8) is 16:00 UTC on 1 January, which is k2024 +
    // 86400 - 8 * 3600.
    EXPECT_EQ(day.dateFromString("2024-01-02")->timeIntervalSince1970(), k2024 + 86400 - 8 * 3600);
    // The whole string must match the pattern. Any of these is refused: surrounding spaces,
    // trailing text, a missing part, a day or month out of range, letters, or byte sequences that
    // are not valid text.
    for (const std::string bad :
         {"", "2024/01/02", "2024-01-02 ", " 2024-01-02", "2024-01-02x", "2024-02-30", "2024-13-01",
          "abcd-ef-gh", "2024-01", "2024-01-\xff\xfe", "2024-01-0\xc3"}) {
        EXPECT_FALSE(day.dateFromString(bad)) << testing::PrintToString(bad);
    }
    // Any Unicode decimal digits read as digits (full-width ones from a Chinese keyboard).
    EXPECT_EQ(day.dateFromString("２０２４-01-02"), day.dateFromString("2024-01-02"));
    const auto time = DateFormatter::fixedFormat("HH:mm");
    EXPECT_TRUE(time.dateFromString("09:05"));
    // HH runs from 00 to 23, so 24:00 is refused.
    EXPECT_FALSE(time.dateFromString("24:00"));
    EXPECT_FALSE(time.dateFromString("9:5pm"));
}

TEST_F(DeviceZone, ParseInDaylightSavingZone) {
    zone("Europe/Berlin");
    const auto full = DateFormatter::fixedFormat("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(full.dateFromString("2024-07-01 12:00:00")->timeIntervalSince1970(),
              1719828000.0);  // 10:00 UTC (CEST)
    // CET is UTC+1, so noon in January is 11:00 UTC.
    EXPECT_EQ(full.dateFromString("2024-01-01 12:00:00")->timeIntervalSince1970(),
              k2024 + 11 * 3600);  // CET
    // A reminder time in the skipped hour still reads, an hour later.
    auto skipped = full.dateFromString("2024-03-31 02:30:00");
    ASSERT_TRUE(skipped);
    // A skipped wall time moves forward by the length of the gap, so formatting the result gives
    // 03:30, not the 02:30 that was read.
    EXPECT_EQ(full.stringFromDate(*skipped), "2024-03-31 03:30:00");
    // Round trip through text keeps the moment.
    const Date moment(1711839600 + 12345);
    EXPECT_EQ(full.dateFromString(full.stringFromDate(moment))->timeIntervalSince1970(),
              moment.timeIntervalSince1970());
}

TEST_F(DeviceZone, MidnightSkippedStillParsesTheDay) {
    // São Paulo moved its clocks from 00:00 to 01:00 on 4 November 2018.
    ASSERT_TRUE(DeviceSettings::shared().setTimeZone("America/Sao_Paulo"));
    const auto day = DateFormatter::fixedFormat("yyyy-MM-dd");
    // Midnight does not exist on this day in this zone, yet parsing a bare day must still give a
    // moment on that day.
    auto d = day.dateFromString("2018-11-04");
    ASSERT_TRUE(d);
    EXPECT_EQ(day.stringFromDate(*d), "2018-11-04");
    // Parsing and startOfDay agree on the first moment the day has.
    EXPECT_EQ(Calendar().startOfDay(*d).timeIntervalSince1970(), d->timeIntervalSince1970());
}

TEST_F(DeviceZone, UserLocaleCannotBreakFixedFormats) {
    zone("Asia/Shanghai");
    const Date d(k2024);
    // These locales have calendars or digits other than Gregorian ASCII ones. Fixed formats must
    // give the same text and read the same input under each of them.
    for (const char* locale : {"th_TH", "ar_EG", "ja_JP@calendar=japanese", "zh_CN", "de_DE"}) {
        DeviceSettings::shared().setLocale(locale);
        EXPECT_EQ(DateFormatter::fixedFormat("yyyy-MM-dd").stringFromDate(d), "2024-01-01")
            << locale;
        // forPattern with a pattern of numeric fields and literal text behaves like a fixed
        // format.
        EXPECT_EQ(DateFormatter::forPattern("yyyy年MM月dd日").stringFromDate(d), "2024年01月01日")
            << locale;
        EXPECT_TRUE(
            DateFormatter::forPattern("yyyy-MM-dd HH:mm:ss").dateFromString("2024-01-01 08:00:00"))
            << locale;
    }
    // Names follow the user's locale.
    DeviceSettings::shared().setLocale("zh_CN");
    // EEEE is a weekday name, so it is not fixed and follows the user's locale.
    EXPECT_EQ(DateFormatter::forPattern("EEEE").stringFromDate(d), "星期一");
    DeviceSettings::shared().setLocale("en_US");
    EXPECT_EQ(DateFormatter::forPattern("EEEE").stringFromDate(d), "Monday");
}

TEST(DateFormatterPatterns, FixedPatternDetection) {
    // Only numeric fields and literal or quoted text count as fixed.
    for (const char* fixed : {"yyyy-MM-dd", "HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy年MM月dd日",
                              "yyyy-MM-dd HH:mm:ss.SSS", "'at' HH:mm"}) {
        EXPECT_TRUE(DateFormatter::isFixedPattern(fixed)) << fixed;
    }
    // Each of these has a field written as a name: weekday, short month, am/pm marker, zone name
    // or era.
    for (const char* named : {"EEEE", "MMM d", "h:mm a", "yyyy-MM-dd zzz", "G y"}) {
        EXPECT_FALSE(DateFormatter::isFixedPattern(named)) << named;
    }
}

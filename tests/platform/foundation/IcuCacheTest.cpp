// Formatters and calendars kept for reuse: one per thread and key, dropped when the device's zone
// or locale changes, and a calendar always handed out fresh.
#include <gtest/gtest.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <thread>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/IcuCache.h"

using plat::DeviceSettings;
namespace icu_cache = plat::icu_cache;

namespace {

class KeptIcuObjects : public ::testing::Test {
  protected:
    void TearDown() override { DeviceSettings::shared().reset(); }
};

}  // namespace

TEST_F(KeptIcuObjects, OneFormatterPerKeyAndThread) {
    auto first = icu_cache::dateFormat("yyyy-MM-dd", "en_US_POSIX", "Asia/Shanghai");
    ASSERT_TRUE(first);
    EXPECT_EQ(icu_cache::dateFormat("yyyy-MM-dd", "en_US_POSIX", "Asia/Shanghai"), first);
    EXPECT_NE(icu_cache::dateFormat("yyyy-MM-dd", "en_US_POSIX", "Europe/Berlin"), first);
    EXPECT_NE(icu_cache::dateFormat("yyyy-MM-dd", "zh_CN", "Asia/Shanghai"), first);
    EXPECT_NE(icu_cache::dateFormat("HH:mm", "en_US_POSIX", "Asia/Shanghai"), first);

    std::shared_ptr<icu::SimpleDateFormat> other;
    std::thread([&] {
        other = icu_cache::dateFormat("yyyy-MM-dd", "en_US_POSIX", "Asia/Shanghai");
    }).join();
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
}

TEST_F(KeptIcuObjects, ChangingTheDeviceZoneOrLocaleDropsWhatWasKept) {
    auto before = icu_cache::dateFormat("yyyy-MM-dd", "en_US_POSIX", "UTC");
    ASSERT_TRUE(DeviceSettings::shared().setTimeZone("Europe/Berlin"));
    auto afterZone = icu_cache::dateFormat("yyyy-MM-dd", "en_US_POSIX", "UTC");
    EXPECT_NE(afterZone, before);
    DeviceSettings::shared().setLocale("zh_CN");
    EXPECT_NE(icu_cache::dateFormat("yyyy-MM-dd", "en_US_POSIX", "UTC"), afterZone);

    // What the device zone gives follows it at once.
    const plat::Date noonUtc(1704110400);  // 2024-01-01 12:00 UTC
    ASSERT_TRUE(DeviceSettings::shared().setTimeZone("Asia/Shanghai"));
    EXPECT_EQ(plat::DateFormatter::fixedFormat("HH:mm").stringFromDate(noonUtc), "20:00");
    ASSERT_TRUE(DeviceSettings::shared().setTimeZone("Europe/Berlin"));
    EXPECT_EQ(plat::DateFormatter::fixedFormat("HH:mm").stringFromDate(noonUtc), "13:00");
}

TEST_F(KeptIcuObjects, ACalendarIsAlwaysAFreshCopy) {
    auto one = icu_cache::calendar("Europe/Berlin");
    ASSERT_TRUE(one);
    UErrorCode status = U_ZERO_ERROR;
    one->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    one->setTime(0, status);
    auto two = icu_cache::calendar("Europe/Berlin");
    ASSERT_TRUE(two);
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(two->getRepeatedWallTimeOption(), UCAL_WALLTIME_LAST);
    // Proleptic Gregorian, as a newly made one: the switch from Julian dates lies before any
    // date there is (ICU clamps it to its earliest moment).
    EXPECT_LT(two->getGregorianChange(), -1e15);

    // The calendar's own answers do not depend on what was asked before.
    const plat::Calendar berlin("Europe/Berlin");
    const auto repeated = berlin.dateFromComponents(2024, 10, 27, 2, 30);  // the earlier one
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->timeIntervalSince1970(), 1729989000.0);
    EXPECT_EQ(berlin.startOfDay(*repeated).timeIntervalSince1970(), 1729980000.0);
}

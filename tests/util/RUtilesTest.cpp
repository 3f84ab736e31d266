// Device model, dates in the device's zone, relative times, colours, short numbers.
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/foundation/DeviceInfo.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "util/DateFormat.h"
#include "util/RUtiles.h"

using plat::Date;

namespace {

constexpr double k2024 = 1704067200;  // 2024-01-01T00:00:00Z, a Monday

class RUtilesTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The time zone, the machine identifier override and the clock are process-wide, so each
        // one is restored after every case.
        plat::DeviceSettings::shared().reset();
        plat::DeviceInfo::setMachineIdentifierOverride("");
        plat::Clock::setReal();
    }
    static void zone(const char* id) {
        ASSERT_TRUE(plat::DeviceSettings::shared().setTimeZone(id));
    }
    // A moment given as Shanghai wall time (UTC+8 all year).
    static Date shanghai(int day, int hour, int minute) {
        // Subtracting 8 hours turns Shanghai wall time into UTC; shanghai(12, 10, 0) is k2024 + 11
        // × 86400 + 2 × 3600.
        return Date(k2024 + (day - 1) * 86400.0 + (hour - 8) * 3600.0 + minute * 60.0);
    }
};

}  // namespace

TEST_F(RUtilesTest, DeviceModelTable) {
    const std::pair<const char*, const char*> rows[] = {
        {"iPhone3,2", "iPhone 4 (A1332)"},
        {"iPhone3,1", "iPhone 4 (A1332)"},
        {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
        {"iPad2,4", "iPad 2 (A1395+New Chip)"},
        {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
        {"x86_64", "iPhone Simulator"},
        {"i386", "iPhone Simulator"},
        {"iPhone8,1", "iPhone8,1"},
        {"aarch64", "aarch64"},
        {"", ""},
    };
    // Identifiers missing from the table come back unchanged, as "iPhone8,1" and "aarch64" show.
    for (const auto& [id, name] : rows) {
        plat::DeviceInfo::setMachineIdentifierOverride(id);
        // TearDown clears the override with an empty identifier, so for "" the current model would
        // come from the real machine, and only the table lookup is checked.
        if (*id) {
            EXPECT_EQ(RUtiles::getCurrentDeviceModel(), name) << id;
        }
        EXPECT_EQ(RUtiles::deviceModelForIdentifier(id), name) << id;
    }
}

TEST_F(RUtilesTest, DayTextFollowsTheDeviceZone) {
    // 20:00 UTC is 21:00 the same day in Berlin (UTC+1) but 04:00 the next day in Shanghai, so the
    // day printed depends on the device zone.
    const Date evening(k2024 + 20 * 3600);
    zone("Europe/Berlin");
    EXPECT_EQ(RUtiles::stringFromDateWithFormat(evening, "yyyy-MM-dd"), "2024-01-01");
    EXPECT_EQ(date_format::stringWithFormat(evening, "yyyy-MM-dd"), "2024-01-01");
    EXPECT_EQ(RUtiles::stringFromDate(evening), "2024年01月01日");
    zone("Asia/Shanghai");
    EXPECT_EQ(RUtiles::stringFromDateWithFormat(evening, "yyyy-MM-dd"), "2024-01-02");
    EXPECT_EQ(date_format::stringWithFormat(evening, "yyyy-MM-dd"), "2024-01-02");
    EXPECT_EQ(RUtiles::stringFromDate(evening), "2024年01月02日");
}

TEST_F(RUtilesTest, ReadingDatesInBothZones) {
    for (const char* z : {"Europe/Berlin", "Asia/Shanghai"}) {
        zone(z);
        const auto day = date_format::dateFromString("2024-03-31", "yyyy-MM-dd");
        ASSERT_TRUE(day) << z;
        EXPECT_EQ(date_format::stringWithFormat(*day, "yyyy-MM-dd HH:mm:ss"),
                  "2024-03-31 00:00:00");
        const auto fire = date_format::dateFromString("2024-03-31 08:30:00", "yyyy-MM-dd HH:mm:ss");
        ASSERT_TRUE(fire);
        // 8.5 hours after the start of the day, except in Berlin where an hour is skipped.
        EXPECT_EQ(fire->timeIntervalSinceDate(*day),
                  std::string(z) == "Europe/Berlin" ? 7.5 * 3600 : 8.5 * 3600);
        // The single-argument form reads the "yyyy年MM月dd日" text and gives the same midnight as the
        // formatted reader.
        EXPECT_EQ(RUtiles::dateFromString("2024年03月31日"), day);
        EXPECT_EQ(RUtiles::dateFromString("2024-03-31", "yyyy-MM-dd"), day);
    }
    zone("Europe/Berlin");
    // The two midnights lie 25200 s (7 h) apart: Shanghai is UTC+8, and Berlin is still at UTC+1
    // at midnight because its hour is skipped later that day.
    EXPECT_EQ(date_format::dateFromString("2024-03-31", "yyyy-MM-dd")->timeIntervalSince1970(),
              1711839600.0);
    zone("Asia/Shanghai");
    EXPECT_EQ(date_format::dateFromString("2024-03-31", "yyyy-MM-dd")->timeIntervalSince1970(),
              1711814400.0);
}

TEST_F(RUtilesTest, TextsThatDoNotFitGiveNoDate) {
    // An empty text, the wrong separator, trailing text, words and an impossible day of month are
    // all refused rather than rolled over.
    for (const char* bad : {"", "2024/01/02", "2024-01-02 10:00", "yesterday", "2024-02-30"}) {
        EXPECT_FALSE(date_format::dateFromString(bad, "yyyy-MM-dd")) << bad;
        EXPECT_FALSE(RUtiles::dateFromString(bad, "yyyy-MM-dd")) << bad;
    }
    EXPECT_FALSE(RUtiles::dateFromString("2024-01-02"));  // wants "yyyy年MM月dd日"
}

TEST_F(RUtilesTest, StringDateFromDateIsTheCurrentTime) {
    zone("Europe/Berlin");
    plat::Clock::setManual(k2024 + 3600 * 12 + 5);
    // The argument Date(0) is ignored: the manual clock reads 12:00:05 UTC, which is shown as
    // 13:00:05 in Berlin.
    EXPECT_EQ(date_format::stringDateFromDate(Date(0)), "2024-01-01 13:00:05");
}

TEST_F(RUtilesTest, DateComponentsInTheDeviceZone) {
    zone("Europe/Berlin");
    // k2024 − 1800 is 23:30 UTC the evening before, which is 00:30 in Berlin on k2024's Monday.
    const auto c = RUtiles::getDateComponents(Date(k2024 - 1800));  // 2024-01-01 00:30 Berlin
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 0);
    EXPECT_EQ(c.minute, 30);
    // The weekday counts Sunday as 1, so Monday is 2.
    EXPECT_EQ(c.weekday, 2);
}

TEST_F(RUtilesTest, RelativeTimeTexts) {
    zone("Asia/Shanghai");
    const Date now = shanghai(12, 10, 0);  // Friday 12 January, 10:00
    plat::Clock::setManual(now.timeIntervalSince1970());
    struct Row {
        double ago;
        std::string text;
    };
    // Below 60 s the text is 刚刚. From 60 to 179 s it reads 1分钟前, and at 180 s it jumps to 3分钟前. At
    // 85600 s the text switches to 昨天 with a clock time: 10:00 minus 85600 s is 10:13:20 the day
    // before.
    const Row rows[] = {
        {30, "刚刚"},
        {59, "刚刚"},
        {60, "1分钟前"},
        {179, "1分钟前"},
        {180, "3分钟前"},
        {600, "10分钟前"},
        {1800, "30分钟前"},
        {2 * 3600, "1小时前"},
        {3 * 3600, "3小时前"},
        {43200, "12小时前"},
        {85599, "12小时前"},
        {85600, "昨天 10:13"},
        {2 * 86400, "昨天 10:00"},
        {256799, "昨天 10:40"},
        {256800, "周二 10:40"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(RUtiles::getDateString(now.addingTimeInterval(-row.ago)), row.text) << row.ago;
    }
    // Sunday afternoon five days before, Monday four days before.
    EXPECT_EQ(RUtiles::getDateString(shanghai(7, 15, 30)), "周日 15:30");
    EXPECT_EQ(RUtiles::getDateString(shanghai(8, 15, 30)), "周一 15:30");
    // Zero, the future and long ago: weekday and the full text.
    EXPECT_EQ(RUtiles::getDateString(now), "周五 2024-01-12 10:00:00");
    EXPECT_EQ(RUtiles::getDateString(shanghai(13, 9, 0)), "周六 2024-01-13 09:00:00");
    EXPECT_EQ(RUtiles::getDateString(now.addingTimeInterval(-20 * 86400)),
              "周六 2023-12-23 10:00:00");
    // Times are cut to whole seconds before subtracting: 0.6 s later is zero seconds ago.
    EXPECT_EQ(RUtiles::getDateString(now.addingTimeInterval(0.6)), "周五 2024-01-12 10:00:00");
}

TEST_F(RUtilesTest, RelativeTimeWeekdayInDeviceZoneClockInShanghai) {
    // Sunday 23:30 in Berlin is Monday 06:30 in Shanghai.
    zone("Europe/Berlin");
    // k2024 − 1800 − 3600 is 22:30 UTC, 23:30 in Berlin. Four days later the time falls in the
    // weekday band, so the weekday comes from the Berlin date while the clock shows Shanghai time.
    const Date sundayNightBerlin(k2024 - 30 * 60 - 3600 + 0);  // 2023-12-31 23:30 CET
    plat::Clock::setManual(sundayNightBerlin.timeIntervalSince1970() + 4 * 86400);
    EXPECT_EQ(RUtiles::getDateString(sundayNightBerlin), "周日 06:30");
}

TEST_F(RUtilesTest, HexColours) {
    // Spaces, newlines and the '#' are stripped and the case of the digits does not matter; 39, BA
    // and BF give 57, 186 and 191.
    EXPECT_EQ(RUtiles::colorWithHexString("  #39BABF \n"), plat::Color::rgb(57, 186, 191));
    EXPECT_EQ(RUtiles::colorWithHexString("39babf"), plat::Color::rgb(57, 186, 191));
    // After trimming, anything other than six hex digits after at most one '#' gives white.
    for (const char* white : {"#ABC", "ABCDE", "1234567", "", "#", "##39BABF"}) {
        EXPECT_EQ(RUtiles::colorWithHexString(white), plat::Color::white()) << white;
    }
    EXPECT_EQ(RUtiles::colorWithHexString("000000", 0), plat::Color::black());
    // The alpha argument is passed through to the colour.
    EXPECT_EQ(RUtiles::colorWithHexString("FF0000", 0.5f), plat::Color::rgb(255, 0, 0, 0.5));
    // A pair that is not hexadecimal gives 0 for its component.
    EXPECT_EQ(RUtiles::colorWithHexString("ZZ8000"), plat::Color::rgb(0, 128, 0));
}

TEST_F(RUtilesTest, ShortNumbers) {
    // Values from 1000 are divided by 1000 with a k suffix, and values from 100000 by a million
    // with an m suffix. 99999 rounds to "100.0k" and 100000 gives "0.1m". Negative values are not
    // shortened at all.
    EXPECT_EQ(RUtiles::formatYAxisLabel(999), "999.0");
    EXPECT_EQ(RUtiles::formatYAxisLabel(1000), "1.0k");
    EXPECT_EQ(RUtiles::formatYAxisLabel(99999), "100.0k");
    EXPECT_EQ(RUtiles::formatYAxisLabel(100000), "0.1m");
    EXPECT_EQ(RUtiles::formatYAxisLabel(-5000), "-5000.0");
    EXPECT_EQ(RUtiles::formatYAxisLabel(0), "0.0");
}

TEST_F(RUtilesTest, ImagePart) {
    std::vector<uint32_t> px(4 * 3, 0xFF0000FF);
    // Index 1 × 4 + 2 is the pixel at x = 2, y = 1, exactly where the crop starts, so it becomes
    // the part's top-left pixel.
    px[1 * 4 + 2] = 0xFFFF0000;
    auto image = plat::Image::fromPixels(4, 3, px);
    ASSERT_TRUE(image);
    auto part = RUtiles::getImage(image, plat::Rect(2, 1, 2, 2));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 2);
    EXPECT_EQ(part->pixelHeight(), 2);
    EXPECT_EQ(part->pixelAt(0, 0), 0xFFFF0000u);
    // A rectangle outside the image or a null image gives no part.
    EXPECT_FALSE(RUtiles::getImage(image, plat::Rect(10, 10, 2, 2)));
    EXPECT_FALSE(RUtiles::getImage(nullptr, plat::Rect(0, 0, 1, 1)));
}

TEST_F(RUtilesTest, DebugPrintWritesItsLines) {
    RUtiles().getdd();  // nothing to check beyond not failing; lines go to the debug log
}

TEST_F(RUtilesTest, AlertShowsOneOkButtonThatCloses) {
    RUtiles::alert("title", "nothing to show without a window");  // no key window: no crash
    auto window = std::make_shared<plat::Window>();
    window->makeKeyAndVisible();
    RUtiles::alert("标题", "消息");
    ASSERT_EQ(window->overlay().subviews().size(), 1u);
    auto alert = std::dynamic_pointer_cast<plat::AlertView>(window->overlay().subviews()[0]);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "标题");
    EXPECT_EQ(alert->message(), "消息");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
    alert->clickButtonAtIndex(0);
    // Pressing OK removes the alert from the window's overlay.
    EXPECT_TRUE(window->overlay().subviews().empty());
}

/*
 * Stateless helpers over the platform's device info, date formatter, calendar, colour, image and
 * alert classes. Device names come from a fixed table, dates from formatters built per call, and
 * getDateString sorts the seconds since a date into relative Chinese texts, falling back to
 * weekday plus time. Colours are parsed from six hex digits after trimming and upper-casing.
 */
#include "util/RUtiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DeviceInfo.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "util/DateFormat.h"

namespace {

// Hardware identifiers and their marketing names, compared in this order.
const std::pair<const char*, const char*> kDeviceModels[] = {
    {"iPhone1,1", "iPhone 2G (A1203)"},
    {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
    {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
    {"iPhone3,1", "iPhone 4 (A1332)"},
    {"iPhone3,2", "iPhone 4 (A1332)"},
    {"iPhone3,3", "iPhone 4 (A1349)"},
    {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
    {"iPhone5,1", "iPhone 5 (A1428)"},
    {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
    {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
    {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
    {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
    {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
    {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
    {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
    {"iPod1,1", "iPod Touch 1G (A1213)"},
    {"iPod2,1", "iPod Touch 2G (A1288)"},
    {"iPod3,1", "iPod Touch 3G (A1318)"},
    {"iPod4,1", "iPod Touch 4G (A1367)"},
    {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
    {"iPad1,1", "iPad 1G (A1219/A1337)"},
    {"iPad2,1", "iPad 2 (A1395)"},
    {"iPad2,2", "iPad 2 (A1396)"},
    {"iPad2,3", "iPad 2 (A1397)"},
    {"iPad2,4", "iPad 2 (A1395+New Chip)"},
    {"iPad2,5", "iPad Mini 1G (A1432)"},
    {"iPad2,6", "iPad Mini 1G (A1454)"},
    {"iPad2,7", "iPad Mini 1G (A1455)"},
    {"iPad3,1", "iPad 3 (A1416)"},
    {"iPad3,2", "iPad 3 (A1403)"},
    {"iPad3,3", "iPad 3 (A1430)"},
    {"iPad3,4", "iPad 4 (A1458)"},
    {"iPad3,5", "iPad 4 (A1459)"},
    {"iPad3,6", "iPad 4 (A1460)"},
    {"iPad4,1", "iPad Air (A1474)"},
    {"iPad4,2", "iPad Air (A1475)"},
    {"iPad4,3", "iPad Air (A1476)"},
    {"iPad4,4", "iPad Mini 2G (A1489)"},
    {"iPad4,5", "iPad Mini 2G (A1490)"},
    {"iPad4,6", "iPad Mini 2G (A1491)"},
    {"i386", "iPhone Simulator"},
    {"x86_64", "iPhone Simulator"},
};

// Indexed by weekday - 1, so weekday 1 gives 周日 and 7 gives 周六.
const char* const kWeekdays[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

// One pattern for both directions, so stringFromDate and the one-argument dateFromString read back
// what they write.
constexpr const char* kChineseDayPattern = "yyyy年MM月dd日";

// Upper-case only: colorWithHexString upper-cases its text before any digit is read.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A pair of characters that is not a hexadecimal number gives 0 for its component.
int hexPair(const std::string& s, std::size_t at) {
    const int hi = hexDigit(s[at]), lo = hexDigit(s[at + 1]);
    if (hi < 0 || lo < 0) return 0;
    return hi * 16 + lo;
}

}  // namespace

std::string RUtiles::getCurrentDeviceModel() {
    return deviceModelForIdentifier(plat::DeviceInfo::machineIdentifier());
}

std::string RUtiles::deviceModelForIdentifier(const std::string& identifier) {
    // Linear scan for an exact, case-sensitive match; the first entry found wins.
    for (const auto& [id, name] : kDeviceModels) {
        if (identifier == id) return name;
    }
    return identifier;
}

std::string RUtiles::stringFromDateWithFormat(const plat::Date& date, const std::string& format) {
    return date_format::stringWithFormat(date, format);
}

std::optional<plat::Date> RUtiles::dateFromString(const std::string& text,
                                                  const std::string& format) {
    return date_format::dateFromString(text, format);
}

std::string RUtiles::stringFromDate(const plat::Date& date) {
    return plat::DateFormatter::fixedFormat(kChineseDayPattern).stringFromDate(date);
}

std::optional<plat::Date> RUtiles::dateFromString(const std::string& text) {
    return plat::DateFormatter::fixedFormat(kChineseDayPattern).dateFromString(text);
}

// A default Calendar splits the date; getDateString uses the same for its weekday.
plat::DateComponents RUtiles::getDateComponents(const plat::Date& date) {
    return plat::Calendar().components(date);
}

std::string RUtiles::getDateString(const plat::Date& date) {
    // Both times are truncated to whole seconds before subtracting, so s is negative for a date in
    // the future.
    const auto now = static_cast<std::int64_t>(plat::Date::now().timeIntervalSince1970());
    const auto then = static_cast<std::int64_t>(date.timeIntervalSince1970());
    const std::int64_t s = now - then;

    const int weekday = plat::Calendar().components(date).weekday;
    // A weekday outside 1..7 gives an empty word, and the text then starts with a space.
    const char* weekWord = weekday >= 1 && weekday <= 7 ? kWeekdays[weekday - 1] : "";
    // These two texts are always written in China's zone, whatever the device's.
    const plat::DateFormatter full("yyyy-MM-dd HH:mm:ss", "en_US_POSIX", "Asia/Shanghai");
    const plat::DateFormatter clock("HH:mm", "en_US_POSIX", "Asia/Shanghai");

    // A value on a boundary joins the range above it (60 s is "1分钟前").
    if (s > 0 && s < 60) return "刚刚";
    if (s >= 60 && s < 180) return "1分钟前";
    if (s >= 180 && s < 600) return "3分钟前";
    if (s >= 600 && s < 1800) return "10分钟前";
    if (s >= 1800 && s < 3600) return "30分钟前";
    if (s >= 3600 && s < 10800) return "1小时前";
    if (s >= 10800 && s < 43200) return "3小时前";
    if (s >= 43200 && s < 85600) return "12小时前";
    // From 85600 s the text names yesterday with the clock time: s = 100000 gives "昨天 " plus
    // HH:mm.
    if (s >= 85600 && s < 256800) return "昨天 " + clock.stringFromDate(date);
    // s = 300000 gives the weekday word and HH:mm, e.g. "周日 14:05".
    if (s >= 256800 && s < 1190400) {
        return plat::strformat("%s %s", weekWord, clock.stringFromDate(date).c_str());
    }
    // Everything else, including s = 0 and any future date, gets the weekday with the full date
    // and time.
    return plat::strformat("%s %s", weekWord, full.stringFromDate(date).c_str());
}

plat::Color RUtiles::colorWithHexString(const std::string& hex) {
    return colorWithHexString(hex, 1.0f);
}

plat::Color RUtiles::colorWithHexString(const std::string& hex, float alpha) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    // Surrounding whitespace is trimmed first, so " #39babf\n" still parses.
    std::size_t begin = 0, end = hex.size();
    while (begin < end && isSpace(static_cast<unsigned char>(hex[begin]))) ++begin;
    while (end > begin && isSpace(static_cast<unsigned char>(hex[end - 1]))) --end;
    std::string s = hex.substr(begin, end - begin);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The leading '#' is dropped only from texts of six or more characters; any length other than
    // six after that, such as "#ABC" or "0x39BABF", gives white.
    if (s.size() >= 6 && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6) return plat::Color::white();
    // An alpha of exactly 0 turns into 1; any other value is passed on as given.
    const double a = alpha == 0.0f ? 1.0 : static_cast<double>(alpha);
    // Components are the pairs' values in 0..255: "39BABF" gives 57, 186, 191; a pair with a
    // non-hex character such as "ZZ" gives 0.
    return plat::Color{double(hexPair(s, 0)), double(hexPair(s, 2)), double(hexPair(s, 4)), a};
}

std::string RUtiles::formatYAxisLabel(double value) {
    // Thousands use one decimal: 1500 gives "1.5k" and 99999 rounds to "100.0k"; negatives and
    // values under 1000 keep the plain form.
    if (value >= 1000 && value < 100000) return plat::strformat("%.1fk", value / 1000);
    // Millions start at 100000: 2500000 gives "2.5m".
    if (value >= 100000) return plat::strformat("%.1fm", value / 1000000);
    return plat::strformat("%.1f", value);
}

std::shared_ptr<const plat::Image> RUtiles::getImage(
    const std::shared_ptr<const plat::Image>& image, const plat::Rect& rect) {
    // A missing image gives nullptr without calling cropped.
    if (!image) return nullptr;
    return image->cropped(rect);
}

void RUtiles::alert(const std::string& title, const std::string& info) {
    // The window's overlay keeps the alert alive until its button closes it.
    auto view =
        std::make_shared<plat::AlertView>(title, info, nullptr, "OK", std::vector<std::string>{});
    view->show();
}

void RUtiles::getdd() const {
    const plat::Date now = plat::Date::now();
    // Exactly 86400 seconds earlier, not a calendar day.
    const plat::Date yesterday = now.addingTimeInterval(-86400);
    // Written in UTC with the zone offset, whatever the device's zone.
    const plat::DateFormatter plain("yyyy-MM-dd HH:mm:ss Z", "en_US_POSIX", "UTC");
    plat::log::debug("date:" + plain.stringFromDate(now));
    plat::log::debug("yesterday:" + plain.stringFromDate(yesterday));
    const plat::DateComponents c = plat::Calendar().components(now);
    plat::log::debug(plat::strformat("week%d", c.weekday));
    plat::log::debug(plat::strformat("year%d", c.year));
    plat::log::debug(plat::strformat("month%d", c.month));
    plat::log::debug(plat::strformat("day%d", c.day));
    plat::log::debug(plat::strformat("hour%d", c.hour));
    plat::log::debug(plat::strformat("min%d", c.minute));
    plat::log::debug(plat::strformat("sec%d", c.second));
    // The last line repeats the time with milliseconds.
    plat::log::debug(
        "Date" + plat::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm:ss.SSS").stringFromDate(now));
}

#include "platform/foundation/DateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <cmath>
#include <memory>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/IcuCache.h"

namespace plat {
namespace {

constexpr const char* kPosixLocale = "en_US_POSIX";

// Invalid UTF-8 never reaches ICU (which would quietly turn it into replacement characters).
bool validUtf8(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING ||
           U_SUCCESS(status);
}

// Whether the pattern reads a zone or offset from the text itself.
bool hasZoneField(const std::string& pattern) {
    bool quoted = false;
    for (const char c : pattern) {
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted &&
            (c == 'z' || c == 'Z' || c == 'v' || c == 'V' || c == 'O' || c == 'X' || c == 'x')) {
            return true;
        }
    }
    return false;
}

std::optional<double> strictParse(const std::string& pattern, const std::string& locale,
                                  const std::string& zone, const std::string& text) {
    auto fmt = icu_cache::dateFormat(pattern, locale, zone);
    if (!fmt) return std::nullopt;
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition pos(0);
    const UDate ms = fmt->parse(input, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    return ms;
}

}  // namespace

DateFormatter::DateFormatter(std::string pattern)
    : pattern_(std::move(pattern)),
      locale_(DeviceSettings::shared().locale()),
      zone_(DeviceSettings::shared().timeZone()) {}

DateFormatter::DateFormatter(std::string pattern, std::string locale, std::string timeZone)
    : pattern_(std::move(pattern)), locale_(std::move(locale)), zone_(std::move(timeZone)) {}

DateFormatter DateFormatter::fixedFormat(std::string pattern) {
    return DateFormatter(std::move(pattern), kPosixLocale, DeviceSettings::shared().timeZone());
}

DateFormatter DateFormatter::forPattern(std::string pattern) {
    if (isFixedPattern(pattern)) return fixedFormat(std::move(pattern));
    return DateFormatter(std::move(pattern));
}

bool DateFormatter::isFixedPattern(const std::string& pattern) {
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) continue;
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        switch (c) {
            case 'y':
            case 'u':
            case 'd':
            case 'D':
            case 'H':
            case 'h':
            case 'K':
            case 'k':
            case 'm':
            case 's':
            case 'S':
                break;
            case 'M':
            case 'L':
                if (run > 2) return false;  // month names
                break;
            default:
                return false;  // names, eras, day periods, zone names
        }
        i += run - 1;
    }
    return true;
}

std::string DateFormatter::stringFromDate(const Date& date) const {
    auto fmt = icu_cache::dateFormat(pattern_, locale_, zone_);
    if (!fmt) return {};
    icu::UnicodeString out;
    fmt->format(date.timeIntervalSince1970() * 1000.0, out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::optional<Date> DateFormatter::dateFromString(const std::string& text) const {
    if (text.empty() || !validUtf8(text)) return std::nullopt;
    // The reader skips leading white space on its own; a pattern that has none matches no text
    // that has some.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (isSpace(text.front()) && (pattern_.empty() || !isSpace(pattern_.front()))) {
        return std::nullopt;
    }
    if (hasZoneField(pattern_)) {
        auto ms = strictParse(pattern_, locale_, zone_, text);
        if (!ms) return std::nullopt;
        return Date(*ms / 1000.0);
    }
    // The text is read as wall-clock fields first (in UTC, which has no daylight-saving gaps,
    // so the strict reader checks only the fields), then placed in the formatter's zone. Read
    // directly in the zone, a wall time that the clocks skip ("02:30" on the night they go
    // forward, or midnight in zones that change at 00:00) would not read at all.
    auto ms = strictParse(pattern_, locale_, "UTC", text);
    if (!ms) return std::nullopt;
    const Date wall(*ms / 1000.0);
    const DateComponents c = Calendar("UTC").components(wall);
    auto placed =
        Calendar(zone_).dateFromComponents(c.year, c.month, c.day, c.hour, c.minute, c.second);
    if (!placed) return std::nullopt;
    const double fraction = wall.timeIntervalSince1970() - std::floor(wall.timeIntervalSince1970());
    return placed->addingTimeInterval(fraction);
}

}  // namespace plat

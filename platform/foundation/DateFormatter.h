#pragma once
// Date to text and back with a Unicode date pattern (UTS #35), on ICU. A formatter takes the
// device's locale and time zone unless told otherwise. Parsing is strict: the whole text must
// match the pattern ("2024/01/02" does not read as "yyyy-MM-dd").
//
// Fixed-format patterns (numbers and literal text only: "yyyy-MM-dd", "HH:mm",
// "yyyy年MM月dd日", ...) are stored and exchanged texts, so fixedFormat() applies them with the
// POSIX locale "en_US_POSIX" (Gregorian calendar, ASCII digits) in the device's time zone, so a
// user's locale or calendar cannot change them.
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace plat {

class DateFormatter {
  public:
    // Device locale and time zone.
    explicit DateFormatter(std::string pattern);
    DateFormatter(std::string pattern, std::string locale, std::string timeZone);

    // The POSIX locale in the device's time zone.
    static DateFormatter fixedFormat(std::string pattern);
    // fixedFormat() when the pattern has only numeric fields and literals, else the device's
    // locale (month and weekday names are meant for the user).
    static DateFormatter forPattern(std::string pattern);
    static bool isFixedPattern(const std::string& pattern);

    void setTimeZone(std::string timeZone) { zone_ = std::move(timeZone); }
    void setLocale(std::string locale) { locale_ = std::move(locale); }
    const std::string& pattern() const { return pattern_; }
    const std::string& locale() const { return locale_; }
    const std::string& timeZone() const { return zone_; }

    // "" only when the pattern itself is unusable.
    std::string stringFromDate(const Date& date) const;
    // Nothing when the text does not match the pattern in full (or is not valid UTF-8).
    std::optional<Date> dateFromString(const std::string& text) const;

  private:
    std::string pattern_;
    std::string locale_;
    std::string zone_;
};

}  // namespace plat

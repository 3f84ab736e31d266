#pragma once
// Date to text and back with a Unicode date pattern, in the device's time zone. Fixed numeric
// patterns ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss") use the POSIX locale, so the user's locale
// cannot change them; see platform/foundation/DateFormatter.h.
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace date_format {

// The date written with the pattern.
std::string stringWithFormat(const plat::Date& date, const std::string& format);
// The text read with the pattern; nothing when it does not match in full.
std::optional<plat::Date> dateFromString(const std::string& text, const std::string& format);
// The current date and time as "yyyy-MM-dd HH:mm:ss"; the argument is not read.
std::string stringDateFromDate(const plat::Date& ignored);

}  // namespace date_format

/*
 * Forwards to the platform DateFormatter built from the given pattern; stringDateFromDate formats
 * the current time with a fixed-format formatter instead of its argument.
 */
#include "util/DateFormat.h"

#include "platform/foundation/DateFormatter.h"

namespace date_format {

std::string stringWithFormat(const plat::Date& date, const std::string& format) {
    return plat::DateFormatter::forPattern(format).stringFromDate(date);
}

std::optional<plat::Date> dateFromString(const std::string& text, const std::string& format) {
    return plat::DateFormatter::forPattern(format).dateFromString(text);
}

std::string stringDateFromDate(const plat::Date&) {
    return plat::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm:ss")
        .stringFromDate(plat::Date::now());
}

}  // namespace date_format

/*
 * Turns a stored query-date text into a date, accepting only a text that is wholly one finite
 * number of seconds.
 */
#include "store/ALDrugInfoModel.h"

#include <charconv>
#include <cmath>

std::optional<plat::Date> ALDrugInfoModel::timeOfQueryDate(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    double value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // ptr != end rejects trailing characters, so "12.5s" gives nothing; isfinite rejects the "inf"
    // and "nan" that from_chars accepts.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return plat::Date::fromSince2001(value);
}

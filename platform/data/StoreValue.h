#pragma once
// Values of the record store. An attribute holds nothing (absent), a text or a date; absent
// equals absent in every comparison, as in the store's predicates.
#include <cstdint>
#include <string>
#include <variant>

#include "platform/foundation/Date.h"

namespace plat {

using AttributeValue = std::variant<std::monostate, std::string, Date>;

// A column of the store file: NULL, TEXT, REAL (a date, seconds since 1970) or INTEGER (the
// key of a related object).
using ColumnValue = std::variant<std::monostate, std::string, double, std::int64_t>;

inline ColumnValue toColumn(AttributeValue&& v) {
    if (auto s = std::get_if<std::string>(&v)) return std::move(*s);
    if (auto d = std::get_if<Date>(&v)) return d->timeIntervalSince1970();
    return std::monostate{};
}

inline ColumnValue toColumn(const AttributeValue& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto d = std::get_if<Date>(&v)) return d->timeIntervalSince1970();
    return std::monostate{};
}

inline AttributeValue toAttribute(const ColumnValue& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto d = std::get_if<double>(&v)) return Date(*d);
    if (auto i = std::get_if<std::int64_t>(&v)) return Date(static_cast<double>(*i));
    return std::monostate{};
}

inline AttributeValue toAttribute(ColumnValue&& v) {
    if (auto s = std::get_if<std::string>(&v)) return std::move(*s);
    if (auto d = std::get_if<double>(&v)) return Date(*d);
    if (auto i = std::get_if<std::int64_t>(&v)) return Date(static_cast<double>(*i));
    return std::monostate{};
}

// Order used by sorted finds: absent first, then texts by their bytes (UTF-8, so code point
// order), dates by time.
inline int compareColumns(const ColumnValue& a, const ColumnValue& b) {
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    if (auto s = std::get_if<std::string>(&a)) {
        int c = s->compare(std::get<std::string>(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (auto d = std::get_if<double>(&a)) {
        double e = std::get<double>(b);
        return *d < e ? -1 : (e < *d ? 1 : 0);
    }
    if (auto i = std::get_if<std::int64_t>(&a)) {
        std::int64_t j = std::get<std::int64_t>(b);
        return *i < j ? -1 : (j < *i ? 1 : 0);
    }
    return 0;
}

}  // namespace plat

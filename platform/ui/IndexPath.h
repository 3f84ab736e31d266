#pragma once
// A row's address in a table (section, row) or a picker's (component, row).
#include <compare>
#include <cstdint>

namespace plat {

struct IndexPath {
    std::int64_t section = 0;
    std::int64_t row = 0;

    static IndexPath forRow(std::int64_t row, std::int64_t section) { return {section, row}; }
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace plat

#pragma once
// A form described as data: one static table of rows, each {label, kind, stored key, section},
// from which an editor makes its sections, its cells, what a tap does and what is read from and
// written to the store. A new field is one entry. The label is what the row shows (a field's
// placeholder, a date row's title); the stored key is the record attribute the row edits.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/ui/TableView.h"

enum class ZXFormRowKind {
    TextField,   // one line typed
    TextView,    // free text over several lines
    DatePicker,  // a day chosen on a sheet
    TimeList,    // daily times, one row each, added on a sheet
};

struct ZXFormRow {
    const char* label;
    ZXFormRowKind kind;
    const char* key;
    std::int64_t section;
};

namespace zx_form {

// The number of sections: one past the highest section of the rows.
inline std::int64_t sectionCount(std::span<const ZXFormRow> rows) {
    std::int64_t count = 0;
    for (const auto& r : rows) count = std::max(count, r.section + 1);
    return count;
}

// Where the row of the table at `index` sits: its section, and its place among the rows of that
// section before it.
inline plat::IndexPath indexPathOf(std::span<const ZXFormRow> rows, std::size_t index) {
    std::int64_t row = 0;
    for (std::size_t i = 0; i < index; ++i)
        if (rows[i].section == rows[index].section) ++row;
    return plat::IndexPath::forRow(row, rows[index].section);
}

}  // namespace zx_form

// A row of a form as its table holds it: the place of its entry in the form's table.
struct ZXFormItem {
    std::size_t index;
};

#pragma once
// The keys of a table's section dictionaries, named once, and the dictionaries the screens use.
// The data source passes sections through untouched; only the screens' header rule reads them.
#include <string>

#include "widgets/ZXTableViewDataSource.h"

namespace zx_section {

inline constexpr const char* kGroup = "GROUP";
inline constexpr const char* kSectionType = "SECTION_TYPE";
inline constexpr const char* kCellType = "CELL_TYPE";
inline constexpr const char* kTitle = "TITLE";

// The one section of a plain list: {"SECTION_TYPE": "1", "CELL_TYPE": "LITTLE",
// "TITLE": "LITTLE"}. It has no "GROUP".
ZXSectionDictionary listSection();
// A section of a grouped settings table: {"GROUP": group, "CELL_TYPE": cellType}.
ZXSectionDictionary groupSection(const std::string& group, const std::string& cellType);
// "GROUP" as an integer: a number, or a text read as one; 0 when absent or anything else.
long long groupOf(const ZXSectionDictionary& section);

}  // namespace zx_section

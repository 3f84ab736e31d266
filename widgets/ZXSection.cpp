/*
 * Builds section dictionaries as shared JSON objects and reads their "GROUP" value back as an
 * integer. A missing, non-object or oddly typed section reads as 0.
 */
#include "widgets/ZXSection.h"

#include <cstdlib>

namespace zx_section {

ZXSectionDictionary listSection() {
    return std::make_shared<nlohmann::json>(
        nlohmann::json{{kSectionType, "1"}, {kCellType, "LITTLE"}, {kTitle, "LITTLE"}});
}

ZXSectionDictionary groupSection(const std::string& group, const std::string& cellType) {
    return std::make_shared<nlohmann::json>(nlohmann::json{{kGroup, group}, {kCellType, cellType}});
}

long long groupOf(const ZXSectionDictionary& section) {
    if (!section || !section->is_object()) return 0;
    const auto it = section->find(kGroup);
    if (it == section->end()) return 0;
    if (it->is_number_integer()) return it->get<long long>();
    // Example: "1" gives 1; text that does not start with a number gives 0.
    if (it->is_string()) return std::atoll(it->get<std::string>().c_str());
    return 0;
}

}  // namespace zx_section

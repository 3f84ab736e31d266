/*
 * Builds settings-row records and reads their type text as an integer. The six-argument
 * constructor forwards to the eight-argument one with type "1" and the switch off, and the list of
 * screen class names is stored as a JSON array. typeValue parses the optional type text on demand.
 * mapFields registers the five optional texts and the array with the record mapper.
 */
#include "widgets/ADPersonCenterDTO.h"

#include <cctype>

using plat::Presence;

ADPersonCenterDTO::ADPersonCenterDTO(std::string dtoId, std::string title, std::string info,
                                     std::vector<std::string> toViewControllers, std::string icon,
                                     bool isRedDotHidden)
    : ADPersonCenterDTO(std::move(dtoId), std::move(title), std::move(info),
                        std::move(toViewControllers), std::move(icon), isRedDotHidden, "1", false) {
}

ADPersonCenterDTO::ADPersonCenterDTO(std::string dtoId, std::string title, std::string info,
                                     std::vector<std::string> toViewControllers, std::string icon,
                                     bool isRedDotHidden, std::string type, bool isOn)
    : dtoId(std::move(dtoId)),
      title(std::move(title)),
      info(std::move(info)),
      toViewControllers(nlohmann::json(std::move(toViewControllers))),
      icon(std::move(icon)),
      type(std::move(type)),
      isOn(isOn),
      isRedDotHidden(isRedDotHidden) {}

// Skips leading blanks, reads at most one sign, then reads digits up to the first non-digit. For
// example " -42x" gives -42, while "abc", an empty text and an unset type each give 0.
int ADPersonCenterDTO::typeValue() const {
    if (!type) return 0;
    const std::string& t = *type;
    std::size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    long long v = 0;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
        v = v * 10 + (t[i] - '0');
        // Clamping at the int maximum keeps the running value from overflowing. "99999999999"
        // gives 2147483647, and the same text with a minus sign gives -2147483647.
        if (v > 2147483647LL) {
            v = 2147483647LL;
            break;
        }
    }
    return int(negative ? -v : v);
}

// The two flags are not texts and stay out of the dictionary form.
void ADPersonCenterDTO::mapFields(plat::RecordFields& fields) {
    fields.text("dtoId", dtoId, Presence::Optional);
    fields.text("title", title, Presence::Optional);
    fields.text("info", info, Presence::Optional);
    fields.plainArray("toViewControllers", toViewControllers, Presence::Optional);
    fields.text("icon", icon, Presence::Optional);
    fields.text("type", type, Presence::Optional);
}

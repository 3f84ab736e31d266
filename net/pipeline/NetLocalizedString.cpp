/*
 * Reads the main bundle's "Localizable" property list again on every call and returns the key's
 * text.
 */
#include "net/pipeline/NetLocalizedString.h"

#include "platform/foundation/Bundle.h"

namespace net_localized {

std::string string(const std::string& key) {
    auto table = plat::Bundle::main().propertyList("Localizable");
    if (!table || !table->is_object()) return key;
    auto it = table->find(key);
    if (it == table->end() || !it->is_string()) return key;
    std::string text = it->get<std::string>();
    // An empty text also falls back to the key.
    return text.empty() ? key : text;
}

}  // namespace net_localized

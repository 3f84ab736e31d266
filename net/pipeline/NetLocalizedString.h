#pragma once
// Texts of the request machinery, looked up by key in the bundle's strings table
// (Localizable.plist). A key missing from the table, or a missing table, shows the key itself.
#include <string>

namespace net_localized {

std::string string(const std::string& key);

}  // namespace net_localized

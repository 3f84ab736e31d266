#pragma once
// Property-list (XML) reading into JSON values: dict -> object, array -> array, string/date/data
// -> string (data stays Base64 text), integer -> integer, real -> number, true/false -> boolean.
// The limits of outside JSON hold here too: a list over json_input::kMaxBytes or nesting
// deeper than json_input::kMaxDepth is refused.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace plat {

// The parsed root, or nothing when the text is not a well-formed property list; the reason goes
// to *error when given.
std::optional<nlohmann::json> parsePropertyList(const std::string& xml,
                                                std::string* error = nullptr);
std::optional<nlohmann::json> readPropertyListFile(const std::string& path,
                                                   std::string* error = nullptr);

}  // namespace plat

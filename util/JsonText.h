#pragma once
// The JSON text writer of the requests. Every scalar is written as a quoted string (numbers
// too: 2 becomes "2", true becomes "1"); absent values (null, or anything that gives no text)
// are left out with their key. Escaping: backslash, double quote, line feed ("\n") and the
// other control characters below U+0020 ("\u00XX"); everything else, non-ASCII included, is
// written as it is. Keys are written unescaped.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace json_text {

// By kind, in this order: text, number (booleans count as numbers), dictionary, array;
// anything else (null, nothing) gives no text.
std::optional<std::string> jsonStringWithObject(const nlohmann::json& value);
std::optional<std::string> jsonStringWithString(const std::string& text);
// Numbers and booleans; anything else gives no text.
std::optional<std::string> jsonStringWithNumber(const nlohmann::json& number);
// Objects only; members in the order the object yields its keys.
std::optional<std::string> jsonStringWithDictionary(const nlohmann::json& dictionary);
// Arrays only; elements that give no text are left out.
std::optional<std::string> jsonStringWithArray(const nlohmann::json& array);

}  // namespace json_text

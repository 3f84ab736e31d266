#pragma once
// The one way JSON text from outside the app is read: server answers, the mapper's inputs, the
// user defaults file and the settings. It refuses text over a size limit and nesting deeper
// than a depth limit before any deep tree exists, so nothing later (copying, comparing, writing
// the value back out, all of which recurse per level) can run out of stack on a hostile value.
// Nulls are kept; malformed text, invalid UTF-8 or a zero byte anywhere gives nothing. Never
// throws.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

namespace json_input {
// Real answers nest a handful of levels; 128 leaves room for any honest document.
inline constexpr std::size_t kMaxDepth = 128;
inline constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
}  // namespace json_input

struct JsonLimits {
    std::size_t maxDepth = json_input::kMaxDepth;
    std::size_t maxBytes = json_input::kMaxBytes;
};

// How an integer too large for 64 bits is kept: as the library keeps it (a double, about 16 of
// its digits), or as the text of its own digits (a 20-digit code sent as a number stays the
// code).
enum class LongIntegers { AsDouble, AsDigits };

// The parsed value, or nothing with the reason in *error.
std::optional<nlohmann::json> readJsonInput(std::string_view text, std::string* error = nullptr,
                                            JsonLimits limits = {},
                                            LongIntegers longIntegers = LongIntegers::AsDouble);

// The text under `key` of an object: "" when the key is absent, its value is not a text, or the
// value is no object. The one reader of a text field for every JSON the app and its tools read.
std::string textOf(const nlohmann::json& object, const char* key);

// How deep a value nests: 0 for a scalar, 1 for an empty or flat array or object. Walks the
// value without recursion and stops counting past `stopAfter`.
std::size_t jsonDepth(const nlohmann::json& value, std::size_t stopAfter = SIZE_MAX);

}  // namespace plat

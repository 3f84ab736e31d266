/*
 * Serialises an nlohmann::json value by recursing through jsonStringWithObject, which picks a
 * writer by kind. Dictionaries and arrays call it again for each member, and every scalar ends in
 * appendEscaped as a quoted string. A member whose writer gives nothing is dropped before its
 * separator is written.
 */
#include "util/JsonText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace json_text {
namespace {

using json = nlohmann::json;

void appendEscaped(std::string& out, const std::string& text) {
    // Room for the text plus its two quotes; escapes may still grow it.
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

// The decimal text of a number as the platform's number class writes it: integers plainly, a
// whole double without a fraction, any other double in its shortest exact form.
std::optional<std::string> decimalText(const json& number) {
    switch (number.type()) {
        case json::value_t::number_integer:
            return std::to_string(number.get<std::int64_t>());
        case json::value_t::number_unsigned:
            return std::to_string(number.get<std::uint64_t>());
        case json::value_t::number_float: {
            const double d = number.get<double>();
            // NaN and infinity give no text, so the member holding them is dropped.
            if (!std::isfinite(d)) return std::nullopt;
            // Whole values under 9e15 go through int64 without a fraction: 2.0 gives "2", while
            // 2.5 falls through to the library's dump.
            if (d == std::trunc(d) && std::fabs(d) < 9.0e15) {
                return std::to_string(static_cast<std::int64_t>(d));
            }
            return number.dump();
        }
        case json::value_t::boolean:
            return std::string(number.get<bool>() ? "1" : "0");
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> jsonStringWithObject(const json& value) {
    if (value.is_string()) return jsonStringWithString(value.get_ref<const std::string&>());
    // In nlohmann::json is_number excludes booleans, hence the separate test.
    if (value.is_number() || value.is_boolean()) return jsonStringWithNumber(value);
    if (value.is_object()) return jsonStringWithDictionary(value);
    if (value.is_array()) return jsonStringWithArray(value);
    return std::nullopt;
}

std::optional<std::string> jsonStringWithString(const std::string& text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

std::optional<std::string> jsonStringWithNumber(const json& number) {
    auto text = decimalText(number);
    if (!text) return std::nullopt;
    return jsonStringWithString(*text);
}

std::optional<std::string> jsonStringWithDictionary(const json& dictionary) {
    if (!dictionary.is_object()) return std::nullopt;
    std::string out = "{";
    bool first = true;
    // With nlohmann::json's default std::map the keys come in sorted order.
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        auto valueText = jsonStringWithObject(it.value());
        if (!valueText) continue;
        // The first flag is cleared only by a written member, so a skipped first member leaves no
        // leading comma.
        if (!first) out += ',';
        first = false;
        out += '"';
        out += it.key();
        out += "\":";
        out += *valueText;
    }
    out += '}';
    return out;
}

std::optional<std::string> jsonStringWithArray(const json& array) {
    if (!array.is_array()) return std::nullopt;
    std::string out = "[";
    bool first = true;
    for (const auto& element : array) {
        auto text = jsonStringWithObject(element);
        if (!text) continue;
        if (!first) out += ',';
        first = false;
        out += *text;
    }
    out += ']';
    return out;
}

}  // namespace json_text

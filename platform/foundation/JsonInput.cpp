#include "platform/foundation/JsonInput.h"

#include <utility>
#include <vector>

namespace plat {
namespace {

using json = nlohmann::json;

// An integer literal: an optional "-" and digits, without fraction or exponent.
bool isIntegerLiteral(const std::string& raw) {
    std::size_t i = !raw.empty() && raw[0] == '-' ? 1 : 0;
    if (i == raw.size()) return false;
    for (; i < raw.size(); ++i) {
        if (raw[i] < '0' || raw[i] > '9') return false;
    }
    return true;
}

// The library's own tree builder, with a depth count in front: the parse stops at the first
// container that would go past the limit. The parser hands an integer beyond 64 bits over as a
// double; with LongIntegers::AsDigits it is kept as the text of its digits instead.
class DepthLimitedBuilder {
  public:
    DepthLimitedBuilder(json& result, std::size_t maxDepth, LongIntegers longIntegers)
        : builder_(result, /*allow_exceptions=*/false),
          maxDepth_(maxDepth),
          longIntegers_(longIntegers) {}

    bool null() { return builder_.null(); }
    bool boolean(bool v) { return builder_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return builder_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return builder_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        if (longIntegers_ == LongIntegers::AsDigits && isIntegerLiteral(s)) {
            json::string_t digits = s;
            return builder_.string(digits);
        }
        return builder_.number_float(v, s);
    }
    bool string(json::string_t& v) { return builder_.string(v); }
    bool binary(json::binary_t& v) { return builder_.binary(v); }
    bool key(json::string_t& v) { return builder_.key(v); }
    bool start_object(std::size_t n) { return enter() && builder_.start_object(n); }
    bool end_object() {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t n) { return enter() && builder_.start_array(n); }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        return false;
    }

    const std::string& error() const { return error_; }

  private:
    bool enter() {
        if (++depth_ <= maxDepth_) return true;
        error_ = "JSON nested deeper than " + std::to_string(maxDepth_) + " levels";
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<json> builder_;
    std::size_t maxDepth_;
    LongIntegers longIntegers_;
    std::size_t depth_ = 0;
    std::string error_;
};

}  // namespace

std::optional<nlohmann::json> readJsonInput(std::string_view text, std::string* error,
                                            JsonLimits limits, LongIntegers longIntegers) {
    auto fail = [&](std::string why) -> std::optional<nlohmann::json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > limits.maxBytes) {
        return fail("JSON text of " + std::to_string(text.size()) + " bytes, over the limit of " +
                    std::to_string(limits.maxBytes));
    }
    // The parser takes a zero byte for the end of the input: "5\0garbage" would read as 5.
    if (text.find('\0') != std::string_view::npos) return fail("JSON text contains a zero byte");
    json result;
    DepthLimitedBuilder builder(result, limits.maxDepth, longIntegers);
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // Only memory exhaustion is left to throw here.
        return fail(e.what());
    }
    if (!ok) return fail(builder.error().empty() ? "malformed JSON" : builder.error());
    return result;
}

std::size_t jsonDepth(const nlohmann::json& value, std::size_t stopAfter) {
    std::size_t deepest = 0;
    std::vector<std::pair<const json*, std::size_t>> pending{{&value, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        const std::size_t inside = depth + 1;
        if (inside > deepest) deepest = inside;
        if (deepest > stopAfter) return deepest;
        for (const auto& child : *node) {
            if (child.is_structured()) pending.emplace_back(&child, inside);
        }
    }
    return deepest;
}

std::string textOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace plat

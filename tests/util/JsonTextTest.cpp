// The request JSON writer: every scalar quoted, absent values left out, the escapes.
#include <gtest/gtest.h>

#include "util/JsonText.h"

using nlohmann::json;
using namespace json_text;

// Every scalar becomes a quoted string. For example 2.0 is written "2" with no fraction, the
// largest uint64 is written in full, and true and false become "1" and "0". Empty containers are
// kept, while null and discarded values give no text at all.
TEST(JsonText, ObjectChoosesByKind) {
    struct Row {
        json value;
        std::optional<std::string> text;
    };
    const Row rows[] = {
        {"abc", R"("abc")"},
        {"", R"("")"},
        {2, R"("2")"},
        {-15, R"("-15")"},
        {json(std::uint64_t(18446744073709551615u)), R"("18446744073709551615")"},
        {2.0, R"("2")"},
        {1.25, R"("1.25")"},
        {true, R"("1")"},
        {false, R"("0")"},
        {json::object(), "{}"},
        {json::array(), "[]"},
        {nullptr, std::nullopt},
        {json(json::value_t::discarded), std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(jsonStringWithObject(row.value), row.text) << row.value.dump();
    }
}

TEST(JsonText, StringEscapes) {
    struct Row {
        std::string in, out;
    };
    const Row rows[] = {
        {"plain", R"("plain")"},
        {"a\"b", R"("a\"b")"},
        {"a\\b", R"("a\\b")"},
        {"line1\nline2", R"("line1\nline2")"},
        {"tab\there", R"("tab\u0009here")"},
        {"cr\r", R"("cr\u000d")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x1f", R"("\u001f")"},
        {"/slash", R"("/slash")"},
        {"药品 ü €", R"("药品 ü €")"},
        {"\x7f", "\"\x7f\""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(jsonStringWithString(row.in), row.out) << row.in;
        // What the writer makes, a standard reader reads back unchanged.
        EXPECT_EQ(json::parse(*jsonStringWithString(row.in)).get<std::string>(), row.in);
    }
}

// Bytes that are not valid UTF-8 are copied through unchanged, whereas nlohmann's dump throws on
// them by default.
TEST(JsonText, InvalidUtf8IsWrittenAsItIsWithoutCrashing) {
    const std::string bad =
        "a\xff\xfe"
        "b";
    EXPECT_EQ(jsonStringWithString(bad), "\"" + bad + "\"");
    json d = {{"k", bad}};
    EXPECT_EQ(jsonStringWithDictionary(d), "{\"k\":\"" + bad + "\"}");
}

TEST(JsonText, NumberOnlyTakesNumbers) {
    EXPECT_EQ(jsonStringWithNumber(15), R"("15")");
    EXPECT_EQ(jsonStringWithNumber(true), R"("1")");
    // Only numbers and booleans give text; a numeric-looking string, null and NaN all give
    // nothing.
    EXPECT_FALSE(jsonStringWithNumber("15"));
    EXPECT_FALSE(jsonStringWithNumber(nullptr));
    EXPECT_FALSE(jsonStringWithNumber(std::numeric_limits<double>::quiet_NaN()));
}

TEST(JsonText, DictionaryLeavesOutValuesWithoutText) {
    const json d = {{"a", "x"}, {"b", nullptr}, {"c", 3}, {"d", {{"e", nullptr}}}};
    // Null members are dropped at every depth, so "d" keeps its object even after it is emptied.
    // An object whose only member is null becomes "{}", and input that is not an object gives no
    // text.
    EXPECT_EQ(jsonStringWithDictionary(d), R"({"a":"x","c":"3","d":{}})");
    EXPECT_EQ(jsonStringWithDictionary(json::object()), "{}");
    EXPECT_EQ(jsonStringWithDictionary({{"only", nullptr}}), "{}");
    EXPECT_FALSE(jsonStringWithDictionary(json::array()));
    EXPECT_FALSE(jsonStringWithDictionary("x"));
}

TEST(JsonText, ArrayLeavesOutElementsWithoutText) {
    const json a = json::parse(R"(["a", null, 1, [true, null], {"k": "v"}])");
    // Arrays follow the same rule: null elements are removed inside nested arrays too, so [true,
    // null] becomes ["1"].
    EXPECT_EQ(jsonStringWithArray(a), R"(["a","1",["1"],{"k":"v"}])");
    EXPECT_EQ(jsonStringWithArray(json::array({nullptr})), "[]");
    EXPECT_FALSE(jsonStringWithArray(json::object()));
}

TEST(JsonText, OutputIsValidJson) {
    const json d = json::parse(R"({"detail":"两行\n\"引号\" \\ 反斜杠","n":[1,2.5,false]})");
    const std::string text = *jsonStringWithDictionary(d);
    const json back = json::parse(text);
    EXPECT_EQ(back["detail"], d["detail"]);
    // Reading the output back gives the strings unchanged, but numbers and booleans come back as
    // their quoted text.
    EXPECT_EQ(back["n"], json::parse(R"(["1","2.5","0"])"));
}

// Outside JSON is read with a depth and a size limit: hostile nesting is refused before a deep
// tree exists, honest documents read exactly as the library reads them.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/JsonInput.h"

using plat::JsonLimits;
using plat::readJsonInput;

namespace {
// nestedArrays(3) gives "[[[]]]": depth levels of empty arrays.
std::string nestedArrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}
// nestedObjects(2) gives {"a":{"a":1}}, with one object per level.
std::string nestedObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text += std::string(depth, '}');
    return text;
}
// wideArray(3) gives "[1,[1],[1]]". It holds count elements but is never nested more than two
// deep.
std::string wideArray(std::size_t count) {
    std::string text = "[1";
    for (std::size_t i = 1; i < count; ++i) text += ",[1]";
    return text + "]";
}
}  // namespace

TEST(JsonInput, ReadsWhatTheLibraryReadsWithNullsKept) {
    const char* texts[] = {
        R"({"retCode":0,"code":null,"items":[{"name":"a","children":[[1,2.5,"x"]]}]})",
        "[]",
        "\"text\"",
        "-12",
        "18446744073709551615",
        "{\"k\":\"\\u00e9\xe4\xb8\xad\"}",
    };
    for (const char* text : texts) {
        std::string error;
        auto value = readJsonInput(text, &error);
        ASSERT_TRUE(value) << text << ": " << error;
        // The result must equal what nlohmann::json::parse gives for the same text, including the
        // largest unsigned 64-bit integer and both escaped and raw UTF-8.
        EXPECT_EQ(*value, nlohmann::json::parse(text)) << text;
    }
    auto withNull = readJsonInput(R"({"code":null})");
    ASSERT_TRUE(withNull);
    // A member whose value is null is kept as a key, not dropped.
    EXPECT_TRUE(withNull->contains("code"));
}

TEST(JsonInput, RefusesMalformedTextWithAReason) {
    const std::string texts[] = {
        "",     "{",        "{\"a\":}", "[1,]",  "nul",
        "\xff", "\"\xc3\"", "{} {}",    "[1] x", std::string("[1,\0 2]", 7)};
    for (const auto& text : texts) {
        std::string error;
        EXPECT_FALSE(readJsonInput(text, &error)) << testing::PrintToString(text);
        EXPECT_FALSE(error.empty()) << testing::PrintToString(text);
    }
}

TEST(JsonInput, AZeroByteAnywhereRefusesTheText) {
    // The library's parser stops at a zero byte as at the end: each of these read as the part
    // before it.
    const std::string texts[] = {std::string("5\0", 2), std::string("5\0garbage", 9),
                                 std::string("{\"retCode\":0}\0{\"x\":1}", 21),
                                 std::string("\0", 1)};
    for (const auto& text : texts) {
        std::string error;
        EXPECT_FALSE(readJsonInput(text, &error)) << testing::PrintToString(text);
        // Each refusal must name the zero byte as its reason.
        EXPECT_NE(error.find("zero byte"), std::string::npos) << error;
    }
}

TEST(JsonInput, DepthLimitCountsArraysAndObjects) {
    struct Case {
        std::string text;
        bool read;
    } cases[] = {
        {nestedArrays(128), true},
        {nestedArrays(129), false},
        {nestedObjects(128), true},
        {nestedObjects(129), false},
        // Mixed nesting counts every level; wide documents are not deep.
        {"[{\"a\":[{\"b\":[]}]}]", true},
        {wideArray(50000), true},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(readJsonInput(c.text, &error).has_value(), c.read) << c.text.substr(0, 40);
        if (!c.read) {
            EXPECT_NE(error.find("nested deeper than 128"), std::string::npos) << error;
        }
    }
    // JsonLimits takes the depth first and the byte limit second. Here depth 5 reads and depth 6
    // does not.
    EXPECT_TRUE(readJsonInput(nestedArrays(5), nullptr, JsonLimits{5, 100}));
    EXPECT_FALSE(readJsonInput(nestedArrays(6), nullptr, JsonLimits{5, 100}));
}

TEST(JsonInput, HostileNestingIsRefusedQuickly) {
    // 100,000 nested arrays in 200 KB, and half a million objects left open.
    std::string error;
    EXPECT_FALSE(readJsonInput(nestedArrays(100000), &error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos);
    // An input that opens 500000 arrays and never closes them is refused as well.
    EXPECT_FALSE(readJsonInput(std::string(500000, '[') + "{\"a\":", &error));
}

TEST(JsonInput, SizeLimitIsCheckedBeforeParsing) {
    std::string error;
    // kMaxBytes characters plus two quotes is two bytes over the limit.
    const std::string big = "\"" + std::string(plat::json_input::kMaxBytes, 'x') + "\"";
    EXPECT_FALSE(readJsonInput(big, &error));
    EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
    // The size limit is inclusive: "[1,2]" is exactly 5 bytes and reads, while "[1, 2]" at 6 bytes
    // is refused.
    EXPECT_TRUE(readJsonInput("[1,2]", nullptr, JsonLimits{128, 5}));
    EXPECT_FALSE(readJsonInput("[1, 2]", nullptr, JsonLimits{128, 5}));
}

TEST(JsonInput, DepthOfAValueWithoutRecursion) {
    using nlohmann::json;
    EXPECT_EQ(plat::jsonDepth(json(1)), 0u);
    EXPECT_EQ(plat::jsonDepth(json::array()), 1u);
    // The levels are the object, the array under "a", the object inside it, and the empty array
    // under "b", which makes 4.
    EXPECT_EQ(plat::jsonDepth(json::parse(R"({"a":[1,{"b":[]}],"c":2})")), 4u);
    // A chain far deeper than the stack would allow to walk by recursion, built in place.
    json deep = json::array();
    json* tip = &deep;
    for (int i = 0; i < 200000; ++i) {
        tip->push_back(json::array());
        tip = &tip->back();
    }
    // The second argument caps the walk: past 1000 levels it stops and reports 1001.
    EXPECT_EQ(plat::jsonDepth(deep, 1000), 1001u);
    // The outer array plus 200000 nested ones is 200001 levels.
    EXPECT_EQ(plat::jsonDepth(deep), 200001u);
}

TEST(JsonInput, LongIntegersKeptAsDoublesOrAsTheirDigits) {
    const std::string text =
        R"({"code":81000101250312000011,"small":12,"real":1.5e3,"neg":-99999999999999999999})";
    auto asDouble = readJsonInput(text);
    ASSERT_TRUE(asDouble);
    // By default an integer too large for 64 bits becomes a floating-point number.
    EXPECT_TRUE((*asDouble)["code"].is_number_float());
    // With AsDigits such integers, negative ones too, are kept as strings of their digits.
    // Integers that fit stay integers, and reals stay doubles.
    auto asDigits = readJsonInput(text, nullptr, JsonLimits{}, plat::LongIntegers::AsDigits);
    ASSERT_TRUE(asDigits);
    EXPECT_EQ((*asDigits)["code"], "81000101250312000011");
    EXPECT_EQ((*asDigits)["neg"], "-99999999999999999999");
    EXPECT_EQ((*asDigits)["small"], 12);
    EXPECT_EQ((*asDigits)["real"], 1500.0);
    // The limits hold either way.
    EXPECT_FALSE(
        readJsonInput(nestedArrays(129), nullptr, JsonLimits{}, plat::LongIntegers::AsDigits));
}

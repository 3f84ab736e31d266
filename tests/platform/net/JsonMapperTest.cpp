// The mapper's rules, on small records of their own so every property kind is covered once.
#include <gtest/gtest.h>

#include <limits>

#include "platform/net/JsonMapper.h"

using nlohmann::json;
using plat::MappedRecord;
using plat::Presence;

namespace {

// name is a required text key and note an optional one.
class Leaf : public MappedRecord {
  public:
    std::optional<std::string> name;
    std::optional<std::string> note;  // optional
    const char* className() const override { return "Leaf"; }
    void mapFields(plat::RecordFields& f) override {
        f.text("name", name);
        f.text("note", note, Presence::Optional);
    }
};

// Both properties are required: count as an integer and label as text.
class Base : public MappedRecord {
  public:
    std::int64_t count = 0;
    std::optional<std::string> label;
    const char* className() const override { return "Base"; }
    void mapFields(plat::RecordFields& f) override {
        f.integer("count", count);
        f.text("label", label);
    }
};

// Tree calls Base::mapFields first, so the inherited keys are checked along with its own.
class Tree : public Base {
  public:
    std::optional<std::vector<std::shared_ptr<Leaf>>> leaves;
    std::optional<std::vector<std::shared_ptr<Leaf>>> extras;  // optional
    std::optional<json> raw;                                   // optional plain array
    const char* className() const override { return "Tree"; }
    void mapFields(plat::RecordFields& f) override {
        Base::mapFields(f);
        f.records("leaves", leaves);
        f.records("extras", extras, Presence::Optional);
        f.plainArray("raw", raw, Presence::Optional);
    }
};

// The answer has two leaves, only the second of which has a note, and neither extras nor raw.
json goodTree() {
    return json::parse(
        R"({"count": 3, "label": "t", "leaves": [{"name": "a"}, {"name": "b", "note": "n"}]})");
}

}  // namespace

TEST(JsonMapper, BuildsEveryKindInDeclaredShape) {
    json j = goodTree();
    // raw must come back equal to what was given, including the null inside the object.
    j["raw"] = json::parse(R"([1, {"x": null}, "s"])");
    std::string error;
    auto tree = MappedRecord::fromDictionary<Tree>(j, &error);
    ASSERT_TRUE(tree) << error;
    EXPECT_EQ(tree->count, 3);
    EXPECT_EQ(tree->label, "t");
    ASSERT_TRUE(tree->leaves);
    ASSERT_EQ(tree->leaves->size(), 2u);
    EXPECT_EQ((*tree->leaves)[0]->name, "a");
    EXPECT_FALSE((*tree->leaves)[0]->note);
    EXPECT_EQ((*tree->leaves)[1]->note, "n");
    // An optional record array that is absent stays empty rather than becoming an empty vector.
    EXPECT_FALSE(tree->extras);
    EXPECT_EQ(tree->raw, j["raw"]);
}

// One row per rule: what the answer looks like and whether it gives a record.
struct MapCase {
    const char* what;
    const char* jsonText;
    bool builds;
};

class JsonMapperRules : public ::testing::TestWithParam<MapCase> {};

// Each row must build or not as its table says, and any failure must leave a non-empty error
// message.
TEST_P(JsonMapperRules, BuildsOrNot) {
    const MapCase& c = GetParam();
    std::string error;
    auto tree = MappedRecord::fromDictionary<Tree>(json::parse(c.jsonText), &error);
    EXPECT_EQ(static_cast<bool>(tree), c.builds) << c.what << ": " << error;
    if (!c.builds) {
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// Keys nobody declared are ignored. Null counts as absent for optional keys and as missing for
// required ones. Every element of a record array must be a complete record. Only a top-level
// object can build.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonMapperRules,
    ::testing::Values(
        MapCase{"all required, no optional", R"({"count":1,"label":"x","leaves":[]})", true},
        MapCase{"extra key ignored", R"({"count":1,"label":"x","leaves":[],"zzz":{"a":1}})", true},
        MapCase{"optional null", R"({"count":1,"label":"x","leaves":[],"extras":null,"raw":null})",
                true},
        MapCase{"required text missing", R"({"count":1,"leaves":[]})", false},
        MapCase{"required text null", R"({"count":1,"label":null,"leaves":[]})", false},
        MapCase{"integer missing", R"({"label":"x","leaves":[]})", false},
        MapCase{"integer null", R"({"count":null,"label":"x","leaves":[]})", false},
        MapCase{"record array missing", R"({"count":1,"label":"x"})", false},
        MapCase{"record array null", R"({"count":1,"label":"x","leaves":null})", false},
        MapCase{"record array not an array", R"({"count":1,"label":"x","leaves":{"name":"a"}})",
                false},
        MapCase{"element lacks a required key",
                R"({"count":1,"label":"x","leaves":[{"name":"a"},{"note":"n"}]})", false},
        MapCase{"element not a dictionary",
                R"({"count":1,"label":"x","leaves":[{"name":"a"},"b"]})", false},
        MapCase{"element null", R"({"count":1,"label":"x","leaves":[null]})", false},
        MapCase{"bad optional array element",
                R"({"count":1,"label":"x","leaves":[],"extras":[{}]})", false},
        MapCase{"plain array not an array", R"({"count":1,"label":"x","leaves":[],"raw":"[]"})",
                false},
        MapCase{"text given an object", R"({"count":1,"label":{},"leaves":[]})", false},
        MapCase{"text given an array", R"({"count":1,"label":[],"leaves":[]})", false},
        MapCase{"integer given an object", R"({"count":{},"label":"x","leaves":[]})", false},
        MapCase{"top level array", R"([{"count":1,"label":"x","leaves":[]}])", false},
        MapCase{"top level text", R"("hello")", false}, MapCase{"top level number", R"(5)", false},
        MapCase{"top level null", R"(null)", false}));

// Conversions between JSON kinds (docs/records.md).
TEST(JsonMapper, TextPropertyConversions) {
    // Numbers become their decimal text: 2.0 gives "2", 1.5 gives "1.5", and the largest unsigned
    // 64-bit value keeps every digit. Booleans, objects and arrays give no record.
    struct Row {
        json value;
        std::optional<std::string> expected;  // nothing: no record
    };
    const Row rows[] = {
        {"plain", "plain"},
        {"", ""},
        {15, "15"},
        {-7, "-7"},
        {json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {2.0, "2"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {true, std::nullopt},  // a boolean is not text: no drug named "1"
        {false, std::nullopt},
        {json::object(), std::nullopt},
        {json::array(), std::nullopt},
    };
    for (const auto& row : rows) {
        json j = {{"count", 1}, {"label", row.value}, {"leaves", json::array()}};
        auto tree = MappedRecord::fromDictionary<Tree>(j);
        if (!row.expected) {
            EXPECT_FALSE(tree) << row.value.dump();
            continue;
        }
        ASSERT_TRUE(tree) << row.value.dump();
        EXPECT_EQ(tree->label, *row.expected) << row.value.dump();
    }
}

// Whole floats such as 7.0 are taken. Fractions, values past the signed 64-bit range, and booleans
// are refused. Strings are taken only as digits with an optional leading minus, so " 15", "+15",
// "15abc", "1.0", "", "-" and an overlong string all fail.
TEST(JsonMapper, IntegerPropertyConversions) {
    struct Row {
        json value;
        std::optional<std::int64_t> expected;
    };
    const Row rows[] = {
        {0, 0},
        {-3, -3},
        {json(std::numeric_limits<std::int64_t>::max()), std::numeric_limits<std::int64_t>::max()},
        {json(std::uint64_t(1) << 63), std::nullopt},  // beyond 64-bit signed
        {7.0, 7},
        {7.5, std::nullopt},  // no silent truncation
        {1e300, std::nullopt},
        {true, std::nullopt},  // nor a number: no result code 1 from true
        {false, std::nullopt},
        {"15", 15},
        {"-15", -15},
        {"0", 0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 15", std::nullopt},
        {"15abc", std::nullopt},
        {"+15", std::nullopt},
        {"1.0", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {json::array({1}), std::nullopt},
    };
    for (const auto& row : rows) {
        json j = {{"count", row.value}, {"label", "x"}, {"leaves", json::array()}};
        auto tree = MappedRecord::fromDictionary<Tree>(j);
        if (!row.expected) {
            EXPECT_FALSE(tree) << row.value.dump();
            continue;
        }
        ASSERT_TRUE(tree) << row.value.dump();
        EXPECT_EQ(tree->count, *row.expected) << row.value.dump();
    }
}

// The error names the path to the failing element as leaves[1] and also names the missing key.
TEST(JsonMapper, ErrorNamesTheKeyAndTheElement) {
    std::string error;
    auto j = json::parse(R"({"count":1,"label":"x","leaves":[{"name":"a"},{"note":"n"}]})");
    EXPECT_FALSE(MappedRecord::fromDictionary<Tree>(j, &error));
    EXPECT_NE(error.find("leaves[1]"), std::string::npos) << error;
    EXPECT_NE(error.find("name"), std::string::npos) << error;
}

// Text is taken up to RecordFields::kMaxTextBytes, in a record and in its nested records, and
// with missing keys allowed too; a byte more fails the record and the error says why.
TEST(JsonMapper, TextLongerThanTheLimitGivesNoRecord) {
    const std::size_t most = plat::RecordFields::kMaxTextBytes;
    // The sizes tried are the limit, one past it, and 3 << 20 bytes. Each size is checked in the
    // top-level label, in a nested leaf's name, and through fillFromDictionary with missing keys
    // allowed.
    for (const std::size_t bytes : {most, most + 1, std::size_t{3} << 20}) {
        SCOPED_TRACE(bytes);
        const bool kept = bytes <= most;
        const std::string text(bytes, 'a');
        std::string error;
        json j = {{"count", 1}, {"label", text}, {"leaves", json::array()}};
        auto tree = MappedRecord::fromDictionary<Tree>(j, &error);
        EXPECT_EQ(static_cast<bool>(tree), kept);
        if (tree) {
            EXPECT_EQ(tree->label->size(), bytes);
        }
        if (!kept) {
            // The error quotes the key and the exact byte count it held.
            EXPECT_NE(error.find("\"label\" holds " + std::to_string(bytes) + " bytes"),
                      std::string::npos)
                << error;
        }
        j = {{"count", 1}, {"label", "x"}, {"leaves", {{{"name", text}}}}};
        EXPECT_EQ(static_cast<bool>(MappedRecord::fromDictionary<Tree>(j)), kept);
        // shape is filled in place with only label present, so the length check is shown to run
        // even when the missing keys are allowed.
        Tree shape;
        EXPECT_EQ(
            shape.fillFromDictionary(json{{"label", text}}, nullptr, plat::MissingKeys::Allowed),
            kept);
    }
}

TEST(JsonMapper, ToDictionaryRoundTrips) {
    auto tree = MappedRecord::fromDictionary<Tree>(goodTree());
    ASSERT_TRUE(tree);
    // count must stay a JSON integer on the way back out, not turn into a float.
    const json d = tree->toDictionary();
    EXPECT_EQ(d["count"], 3);
    EXPECT_TRUE(d["count"].is_number_integer());
    EXPECT_EQ(d["label"], "t");
    EXPECT_EQ(d["leaves"][1]["note"], "n");
    // Properties without a value have no entry at all (not null).
    EXPECT_FALSE(d.contains("extras"));
    EXPECT_FALSE(d.contains("raw"));
    EXPECT_FALSE(d["leaves"][0].contains("note"));
    // Building again from the dictionary and writing it out must give the same dictionary.
    auto again = MappedRecord::fromDictionary<Tree>(d);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->toDictionary(), d);
}

// An empty string is written as a key with "", while a note that was never set gets no key at all.
TEST(JsonMapper, EmptyTextIsAValueAbsentIsNot) {
    Leaf leaf;
    leaf.name = "";
    const json d = leaf.toDictionary();
    EXPECT_TRUE(d.contains("name"));
    EXPECT_EQ(d["name"], "");
    EXPECT_FALSE(d.contains("note"));
}

TEST(JsonMapper, RegistryBuildsByName) {
    auto& registry = plat::RecordRegistry::shared();
    registry.registerClass<Tree>("Tree");
    EXPECT_TRUE(registry.isRegistered("Tree"));
    EXPECT_FALSE(registry.isRegistered("Nope"));
    // A registered name builds an object of that class, as the dynamic cast checks. An unknown
    // name fails with an error that names it. A non-object answer fails even under a known name.
    auto record = registry.map("Tree", goodTree());
    ASSERT_TRUE(record);
    EXPECT_STREQ(record->className(), "Tree");
    ASSERT_TRUE(std::dynamic_pointer_cast<Tree>(record));
    std::string error;
    EXPECT_FALSE(registry.map("Nope", goodTree(), &error));
    EXPECT_NE(error.find("Nope"), std::string::npos);
    EXPECT_FALSE(registry.map("Tree", json::array(), &error));
    EXPECT_FALSE(registry.create("Nope"));
}

TEST(JsonMapper, ParseJsonRejectsBadTextWithoutThrowing) {
    // These cover empty text, an unclosed object, a missing value, an unclosed array, a partial
    // literal, two byte sequences that are not valid UTF-8, and a valid object followed by a NUL
    // and more text. The explicit length of 9 keeps the NUL inside the string.
    const std::string bad[] = {"",
                               "{",
                               "{\"a\":}",
                               "[1,2",
                               "nul",
                               "{\"a\":\"\xff\xfe\"}",
                               "{\"a\":\"\xc3\"}",
                               std::string("{\"a\":1}\0x", 9)};
    for (const auto& text : bad) {
        std::string error;
        // Every bad input must come back as no value with a message set, never as an exception.
        EXPECT_FALSE(plat::parseJson(text, &error)) << testing::PrintToString(text);
        EXPECT_FALSE(error.empty());
    }
    auto ok = plat::parseJson(R"({"a":null,"b":"药"})");
    ASSERT_TRUE(ok);
    EXPECT_TRUE((*ok)["a"].is_null());  // nulls are kept
    EXPECT_EQ((*ok)["b"], "药");
}

TEST(JsonMapper, IntegersBeyondSixtyFourBitsKeepTheirDigits) {
    // Integers too large for 64 bits come back as strings of their exact digits, negatives
    // included, even inside arrays. Numbers that do fit keep their JSON number kinds, and 1e20,
    // written with an exponent, stays a float.
    auto parsed = plat::parseJson(
        R"({"code":81000101250312000011,"neg":-92233720368547758080,"max":18446744073709551615,)"
        R"("n":12,"f":1.5,"e":1e20,"list":[99999999999999999910]})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["code"], "81000101250312000011");
    EXPECT_EQ((*parsed)["neg"], "-92233720368547758080");
    EXPECT_EQ((*parsed)["list"][0], "99999999999999999910");
    // Numbers that fit keep their kinds.
    EXPECT_TRUE((*parsed)["max"].is_number_unsigned());
    EXPECT_TRUE((*parsed)["n"].is_number_integer());
    EXPECT_TRUE((*parsed)["f"].is_number_float());
    EXPECT_TRUE((*parsed)["e"].is_number_float());

    // A text property takes the big number as a string of digits. The integer property is then
    // given that same string and has to refuse it, because it lies past the signed 64-bit range.
    struct Record : plat::MappedRecord {
        std::optional<std::string> code;
        std::int64_t n = 0;
        const char* className() const override { return "BigCodeRecord"; }
        void mapFields(plat::RecordFields& f) override {
            f.text("code", code);
            f.integer("n", n);
        }
    };
    auto record = plat::MappedRecord::fromDictionary<Record>(*parsed);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->code, "81000101250312000011");
    // An integer property still refuses a number it cannot hold.
    EXPECT_FALSE(
        plat::MappedRecord::fromDictionary<Record>(json{{"code", "x"}, {"n", (*parsed)["code"]}}));
}

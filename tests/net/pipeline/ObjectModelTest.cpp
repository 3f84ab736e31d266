/*
 * Exercises MMObjectModel subclasses, which declare each property as a name plus an Objective-C
 * style attribute string. A declared type that names a class registered through registerClass
 * turns a nested dictionary into an instance of that class. initWithDictionary, initWithJSONData
 * and initWithXMLData fill only declared keys. dictionary, jsonString and valueForKey read records
 * back as JSON, nested records included. Registration goes through a static call, so each test
 * registers the models it needs before filling a record.
 */
#include <gtest/gtest.h>

#include "net/pipeline/MMObjectModel.h"

using nlohmann::json;

namespace {

class AddressModel : public MMObjectModel {
  protected:
    std::vector<PropertyDeclaration> declaredProperties() const override {
        // Registered under "AddressModel", the class name quoted in PersonModel's address
        // declaration.
        return {{"city", "T@\"NSString\",C,N"}};
    }
};

class PersonModel : public MMObjectModel {
  protected:
    std::vector<PropertyDeclaration> declaredProperties() const override {
        // Only address quotes a registered model class, so it is the sole entry of
        // objectModelKeys. The NSString, NSArray, untyped object and Tq declarations are not model
        // keys.
        return {{"name", "T@\"NSString\",C,N"},
                {"address", "T@\"AddressModel\",&,N"},
                {"friends", "T@\"NSArray\",&,N"},
                {"anything", "T@,&,N"},
                {"age", "Tq,N"}};
    }
};

class EmployeeModel : public PersonModel {
  protected:
    // Replaces the base declarations rather than extending them: allKeys gives only company, and a
    // name in the input dictionary is ignored.
    std::vector<PropertyDeclaration> declaredProperties() const override {
        return {{"company", "T@\"NSString\",C,N"}};
    }
};

// Called from several tests and from the person helper, so registering a name again must be
// accepted. EmployeeModel is never registered.
void registerModels() {
    MMObjectModel::registerClass("AddressModel", [] { return std::make_shared<AddressModel>(); });
    MMObjectModel::registerClass("PersonModel", [] { return std::make_shared<PersonModel>(); });
}

std::shared_ptr<MMObjectModel> person(const json& dict) {
    registerModels();
    auto p = std::make_shared<PersonModel>();
    EXPECT_TRUE(p->initWithDictionary(dict));
    return p;
}

}  // namespace

TEST(RecordObjectModel, FillsByKeyWithNestedRecordsAndIgnoresUnknownKeys) {
    // extra is not declared, so it is dropped without making the initialiser fail.
    auto p = person({{"name", "Li"}, {"address", {{"city", "Hangzhou"}}}, {"extra", 1}});
    EXPECT_EQ(p->objectModelKeys(),
              (std::map<std::string, std::string>{{"address", "AddressModel"}}));
    EXPECT_EQ(p->storedValue("name").json, "Li");
    auto address = p->storedValue("address");
    ASSERT_EQ(address.kind, MMObjectValue::Kind::Model);
    EXPECT_NE(dynamic_cast<AddressModel*>(address.model.get()), nullptr);
    EXPECT_EQ(address.model->storedValue("city").json, "Hangzhou");
    EXPECT_EQ(p->storedValue("extra").kind, MMObjectValue::Kind::None);

    // Declared keys that were never set still appear in the dictionary, as null.
    EXPECT_EQ(p->dictionary(), json({{"name", "Li"},
                                     {"address", {{"city", "Hangzhou"}}},
                                     {"friends", nullptr},
                                     {"anything", nullptr},
                                     {"age", nullptr}}));
    EXPECT_EQ(json::parse(p->jsonString()), p->dictionary());
    // jsonString is the compact form and prettyJsonString the indented one; description returns
    // the compact form.
    EXPECT_EQ(p->jsonString().find('\n'), std::string::npos);
    EXPECT_NE(p->prettyJsonString().find('\n'), std::string::npos);
    EXPECT_EQ(p->description(), p->jsonString());
}

TEST(RecordObjectModel, KeysAreTheClassesOwnInDeclarationOrder) {
    registerModels();
    PersonModel p;
    EXPECT_EQ(p.allKeys(),
              (std::vector<std::string>{"name", "address", "friends", "anything", "age"}));
    EmployeeModel e;
    EXPECT_EQ(e.allKeys(), std::vector<std::string>{"company"});
    EXPECT_TRUE(e.allObjectModelKeys().empty());
    ASSERT_TRUE(e.initWithDictionary({{"company", "X"}, {"name", "ignored"}}));
    EXPECT_EQ(e.dictionary(), json({{"company", "X"}}));
}

TEST(RecordObjectModel, ModelLookupIgnoresCaseButSettingMatchesTheName) {
    // The input key is "Address". classNameForKey finds AddressModel whatever the case, yet no
    // value is stored under address, because setting matches the exact name.
    auto p = person({{"Address", {{"city", "A"}}}});
    EXPECT_EQ(p->classNameForKey("ADDRESS"), "AddressModel");
    EXPECT_EQ(p->classNameForKey("name"), std::nullopt);
    EXPECT_EQ(p->storedValue("address").kind, MMObjectValue::Kind::None);
    // A model-typed property given something other than a dictionary stays empty.
    auto q = person({{"address", "Hangzhou"}});
    EXPECT_EQ(q->storedValue("address").kind, MMObjectValue::Kind::None);
}

TEST(RecordObjectModel, ListsOfRecordsReadBackAsDictionaries) {
    registerModels();
    auto a = std::make_shared<AddressModel>();
    ASSERT_TRUE(a->initWithDictionary({{"city", "A"}}));
    auto b = std::make_shared<AddressModel>();
    ASSERT_TRUE(b->initWithDictionary({{"city", "B"}}));
    PersonModel p;
    // A list may mix records and plain JSON. valueForKey reads each record element back as its
    // dictionary and keeps "text" unchanged, and dictionary() embeds the same array.
    p.setValue(MMObjectValue::makeList({MMObjectValue(a), MMObjectValue(b), json("text")}),
               "friends");
    auto friends = p.valueForKey("friends");
    ASSERT_EQ(friends.kind, MMObjectValue::Kind::List);
    ASSERT_EQ(friends.list.size(), 3u);
    EXPECT_EQ(friends.list[0].json, json({{"city", "A"}}));
    EXPECT_EQ(friends.list[1].json, json({{"city", "B"}}));
    EXPECT_EQ(friends.list[2].json, "text");
    EXPECT_EQ(p.dictionary()["friends"], json::parse(R"([{"city":"A"},{"city":"B"},"text"])"));
}

TEST(RecordObjectModel, ArrayHelpers) {
    registerModels();
    // arrayForObject gives nothing for an empty value, wraps a single value in a one-element list
    // and returns a list's own elements.
    EXPECT_TRUE(MMObjectModel::arrayForObject(MMObjectValue()).empty());
    auto one = MMObjectModel::arrayForObject(json("t"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].json, "t");
    auto list = MMObjectValue::makeList({json(1), json(2)});
    EXPECT_EQ(MMObjectModel::arrayForObject(list).size(), 2u);

    // Non-dictionary elements such as "x" are skipped and the rest keep their order. An
    // unregistered class name yields no records at all.
    auto records = MMObjectModel::convertObjectsOfArray(
        {json({{"city", "A"}}), json("x"), json({{"city", "B"}})}, "AddressModel");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->storedValue("city").json, "A");
    EXPECT_EQ(records[1]->storedValue("city").json, "B");
    EXPECT_TRUE(
        MMObjectModel::convertObjectsOfArray({json({{"city", "A"}})}, "NoSuchModel").empty());
}

TEST(RecordObjectModel, JsonAndXmlInitialisers) {
    registerModels();
    PersonModel fromJson;
    ASSERT_TRUE(fromJson.initWithJSONData(R"({"name":"Li","address":{"city":"H"}})"));
    EXPECT_EQ(fromJson.dictionary()["address"], json({{"city", "H"}}));
    PersonModel badJson;
    // Both unparsable text and a valid document whose root is not an object make the JSON
    // initialiser return false.
    EXPECT_FALSE(badJson.initWithJSONData("{name"));
    PersonModel notObject;
    EXPECT_FALSE(notObject.initWithJSONData("[1,2]"));

    const std::string xml = "<person><name>Li</name><address><city>H</city></address></person>";
    PersonModel rooted;
    // With person as the root, that element's children become the keys, and the nested address
    // element becomes an AddressModel.
    ASSERT_TRUE(rooted.initWithXMLData(xml, std::string("person")));
    EXPECT_EQ(rooted.storedValue("name").json, "Li");
    EXPECT_EQ(rooted.storedValue("address").model->storedValue("city").json, "H");

    // Without a root element the record gets the one entry named after the document element.
    PersonModel whole;
    ASSERT_TRUE(whole.initWithXMLData(xml));
    EXPECT_EQ(whole.storedValue("name").kind, MMObjectValue::Kind::None);

    PersonModel inner;
    // Naming a nested element as the root fails, as does text that is not well-formed XML.
    EXPECT_FALSE(inner.initWithXMLData(xml, std::string("address")));
    PersonModel broken;
    EXPECT_FALSE(broken.initWithXMLData("<person>", std::string("person")));
}

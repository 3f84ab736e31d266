#pragma once
// Base of records filled from dictionaries by property name. A class declares its own properties
// (name and type attribute, e.g. T@"NSString" or T@"AddressModel") in declaration order; a
// property whose type names a registered model class is filled by a record of that class made
// from the nested dictionary, and turned back into a dictionary on reading.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class MMObjectModel;

// A property value: nothing, a JSON value (text, number, dictionary...), a record, or a list of
// such values.
struct MMObjectValue {
    enum class Kind { None, Json, Model, List } kind = Kind::None;
    nlohmann::json json;
    std::shared_ptr<MMObjectModel> model;
    std::vector<MMObjectValue> list;

    MMObjectValue() = default;
    MMObjectValue(nlohmann::json j) : kind(Kind::Json), json(std::move(j)) {}  // NOLINT
    MMObjectValue(std::shared_ptr<MMObjectModel> m)                            // NOLINT
        : kind(m ? Kind::Model : Kind::None), model(std::move(m)) {}
    static MMObjectValue makeList(std::vector<MMObjectValue> items);

    // Records become their dictionaries, nothing becomes null.
    nlohmann::json toJson() const;
};

class MMObjectModel {
  public:
    struct PropertyDeclaration {
        std::string name;
        std::string attributes;  // e.g. T@"NSString",C,N
    };
    using Factory = std::function<std::shared_ptr<MMObjectModel>()>;

    virtual ~MMObjectModel() = default;

    // Model classes are made by name; each class registers itself once (explicitly).
    static void registerClass(const std::string& className, Factory factory);
    static bool isModelClass(const std::string& className);
    static std::shared_ptr<MMObjectModel> createInstance(const std::string& className);

    // Initialisers: false means "no record".
    bool initWithDictionary(const nlohmann::json& dictionary);
    bool initWithJSONData(const std::string& data);
    bool initWithXMLData(const std::string& data);
    bool initWithXMLData(const std::string& data, const std::optional<std::string>& rootElement);

    virtual void setValue(const MMObjectValue& value, const std::string& key);
    virtual void setValueForUndefinedKey(const MMObjectValue& value, const std::string& key);
    virtual MMObjectValue valueForKey(const std::string& key) const;

    std::vector<std::string> allKeys() const;
    std::map<std::string, std::string> allObjectModelKeys() const;
    std::optional<std::string> classNameForKey(const std::string& key) const;
    const std::map<std::string, std::string>& objectModelKeys() const { return objectModelKeys_; }

    static std::vector<MMObjectValue> arrayForObject(const MMObjectValue& value);
    static std::vector<std::shared_ptr<MMObjectModel>> convertObjectsOfArray(
        const std::vector<MMObjectValue>& array, const std::string& className);

    nlohmann::json dictionary() const;
    std::string jsonData() const;
    std::string prettyJsonData() const;
    std::string jsonString() const { return jsonData(); }
    std::string prettyJsonString() const { return prettyJsonData(); }
    std::string description() const { return jsonString(); }

    // The platform's plain key-value storage, by exact property name.
    bool setStoredValue(const std::string& key, MMObjectValue value);
    MMObjectValue storedValue(const std::string& key) const;

  protected:
    // The properties declared by the class itself (not its bases), in declaration order.
    virtual std::vector<PropertyDeclaration> declaredProperties() const = 0;

  private:
    bool hasProperty(const std::string& key) const;

    std::map<std::string, std::string> objectModelKeys_;
    std::map<std::string, MMObjectValue> values_;
};

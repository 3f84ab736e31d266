/*
 * Maps JSON or XML dictionaries onto records by property name and turns records back into
 * dictionaries. A global, mutex-guarded registry of factories lets a record create nested records
 * by class name. initWithDictionary first caches which properties name a registered class, then
 * sends every key through setValue. setValue stores plain values as they are and replaces nested
 * dictionaries with freshly built records. Reading reverses this: valueForKey and dictionary turn
 * stored records, including those inside lists, back into dictionaries, and the JSON text forms
 * are dumps of that dictionary.
 */
#include "net/pipeline/MMObjectModel.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "net/pipeline/MMXMLReader.h"
#include "platform/foundation/JsonInput.h"

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, MMObjectModel::Factory> factories;
};

Registry& registry() {
    // A function-local static, so the registry exists on first use, whichever registration or
    // lookup comes first.
    static Registry r;
    return r;
}

// Unequal lengths fail at once; otherwise each byte is compared after lowering its case, so
// "UserId" and "userid" match.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The class name of an object-typed attribute text: T@"Name"... -> Name.
std::optional<std::string> classNameOfAttributes(const std::string& attributes) {
    // rfind at position 0 tests only for the "T@" prefix. For T@"AddressModel",C,N this gives
    // AddressModel; a missing or unclosed quote gives nothing.
    if (attributes.rfind("T@", 0) != 0) return std::nullopt;
    auto open = attributes.find('"', 2);
    if (open == std::string::npos) return std::nullopt;
    auto close = attributes.find('"', open + 1);
    if (close == std::string::npos) return std::nullopt;
    return attributes.substr(open + 1, close - open - 1);
}

}  // namespace

MMObjectValue MMObjectValue::makeList(std::vector<MMObjectValue> items) {
    MMObjectValue v;
    v.kind = Kind::List;
    v.list = std::move(items);
    return v;
}

nlohmann::json MMObjectValue::toJson() const {
    switch (kind) {
        case Kind::None:
            return nullptr;
        case Kind::Json:
            return json;
        case Kind::Model:
            // A Model value always holds a record, because the constructor turns a null pointer
            // into None.
            return model->dictionary();
        case Kind::List: {
            nlohmann::json out = nlohmann::json::array();
            for (const auto& item : list) out.push_back(item.toJson());
            return out;
        }
    }
    return nullptr;
}

void MMObjectModel::registerClass(const std::string& className, Factory factory) {
    std::lock_guard lock(registry().mutex);
    registry().factories[className] = std::move(factory);
}

bool MMObjectModel::isModelClass(const std::string& className) {
    std::lock_guard lock(registry().mutex);
    return registry().factories.count(className) > 0;
}

std::shared_ptr<MMObjectModel> MMObjectModel::createInstance(const std::string& className) {
    // The factory is copied out and called after the lock is released, so a factory that itself
    // registers or creates classes does not lock the non-recursive mutex twice.
    Factory factory;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().factories.find(className);
        if (it == registry().factories.end()) return nullptr;
        factory = it->second;
    }
    return factory ? factory() : nullptr;
}

bool MMObjectModel::initWithDictionary(const nlohmann::json& dictionary) {
    // Refreshed before the type check, so even a call that returns false leaves classNameForKey
    // working from the current registry.
    objectModelKeys_ = allObjectModelKeys();
    // Only an object can fill a record by key.
    if (!dictionary.is_object()) return false;
    // Keys with no declared property go to setValueForUndefinedKey, which ignores them unless a
    // subclass overrides it.
    for (const auto& [key, value] : dictionary.items()) setValue(MMObjectValue(value), key);
    return true;
}

bool MMObjectModel::initWithJSONData(const std::string& data) {
    auto parsed = plat::readJsonInput(data);
    if (!parsed) return false;
    return initWithDictionary(*parsed);
}

bool MMObjectModel::initWithXMLData(const std::string& data) {
    return initWithXMLData(data, std::nullopt);
}

bool MMObjectModel::initWithXMLData(const std::string& data,
                                    const std::optional<std::string>& rootElement) {
    auto reader = MMXMLReader::initWithData(data);
    auto result = reader->convertToDictionary();
    if (!result) return false;
    // With a root element, only its value fills the record. For <user><name>A</name></user> with
    // root "user", the record gets {name: "A"}; a missing root gives false.
    if (!rootElement) return initWithDictionary(*result);
    auto it = result->find(*rootElement);
    if (it == result->end()) return false;
    return initWithDictionary(*it);
}

void MMObjectModel::setValue(const MMObjectValue& value, const std::string& key) {
    if (!hasProperty(key)) return setValueForUndefinedKey(value, key);
    if (auto className = classNameForKey(key)) {
        // A model-typed property only takes a nested dictionary; anything else is dropped
        // rather than stored under a type the property does not have.
        if (value.kind != MMObjectValue::Kind::Json || !value.json.is_object()) return;
        auto record = createInstance(*className);
        // A class that is not registered, or a nested record whose init fails, leaves the property
        // as it was.
        if (!record || !record->initWithDictionary(value.json)) return;
        setStoredValue(key, MMObjectValue(record));
        return;
    }
    setStoredValue(key, value);
}

void MMObjectModel::setValueForUndefinedKey(const MMObjectValue&, const std::string&) {}

MMObjectValue MMObjectModel::valueForKey(const std::string& key) const {
    MMObjectValue value = storedValue(key);
    // Nested records come back as dictionaries. dictionary() itself calls valueForKey, so deeper
    // records are converted level by level.
    if (value.kind == MMObjectValue::Kind::Model) return MMObjectValue(value.model->dictionary());
    if (value.kind == MMObjectValue::Kind::List) {
        std::vector<MMObjectValue> items;
        items.reserve(value.list.size());
        for (const auto& item : value.list) {
            if (item.kind == MMObjectValue::Kind::Model) {
                items.emplace_back(item.model->dictionary());
            } else {
                items.push_back(item);
            }
        }
        return MMObjectValue::makeList(std::move(items));
    }
    return value;
}

std::vector<std::string> MMObjectModel::allKeys() const {
    std::vector<std::string> keys;
    // Only the class's own declared properties, in declaration order; dictionary() writes exactly
    // these keys.
    for (const auto& p : declaredProperties()) keys.push_back(p.name);
    return keys;
}

std::map<std::string, std::string> MMObjectModel::allObjectModelKeys() const {
    std::map<std::string, std::string> keys;
    for (const auto& p : declaredProperties()) {
        auto className = classNameOfAttributes(p.attributes);
        // A property whose class is not registered when the record is filled is treated as plain,
        // so nested classes must be registered first.
        if (className && isModelClass(*className)) keys[p.name] = *className;
    }
    return keys;
}

std::optional<std::string> MMObjectModel::classNameForKey(const std::string& key) const {
    for (const auto& [name, className] : objectModelKeys_) {
        if (equalsIgnoringCase(name, key)) return className;
    }
    return std::nullopt;
}

std::vector<MMObjectValue> MMObjectModel::arrayForObject(const MMObjectValue& value) {
    switch (value.kind) {
        case MMObjectValue::Kind::None:
            return {};
        case MMObjectValue::Kind::List:
            return value.list;
        case MMObjectValue::Kind::Json:
            if (value.json.is_null()) return {};
            if (value.json.is_array()) {
                // A JSON array is split into one Json value per element, so [1,{}] gives two
                // items. Any other single value, or a record, becomes a one-item list, and null
                // gives an empty one.
                return std::vector<MMObjectValue>(value.json.begin(), value.json.end());
            }
            return {value};
        case MMObjectValue::Kind::Model:
            return {value};
    }
    return {};
}

std::vector<std::shared_ptr<MMObjectModel>> MMObjectModel::convertObjectsOfArray(
    const std::vector<MMObjectValue>& array, const std::string& className) {
    std::vector<std::shared_ptr<MMObjectModel>> records;
    for (const auto& item : array) {
        // Items that are not JSON objects, and objects whose record fails to init, are skipped, so
        // the result can be shorter than the input.
        if (item.kind != MMObjectValue::Kind::Json || !item.json.is_object()) continue;
        auto record = createInstance(className);
        if (record && record->initWithDictionary(item.json)) records.push_back(record);
    }
    return records;
}

nlohmann::json MMObjectModel::dictionary() const {
    nlohmann::json out = nlohmann::json::object();
    // Every declared key is written; a key that was never set becomes null.
    for (const auto& key : allKeys()) out[key] = valueForKey(key).toJson();
    return out;
}

std::string MMObjectModel::jsonData() const {
    // An indent of -1 gives single-line output; the replace handler substitutes invalid UTF-8
    // instead of throwing.
    return dictionary().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string MMObjectModel::prettyJsonData() const {
    return dictionary().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool MMObjectModel::hasProperty(const std::string& key) const {
    for (const auto& p : declaredProperties()) {
        if (p.name == key) return true;
    }
    return false;
}

bool MMObjectModel::setStoredValue(const std::string& key, MMObjectValue value) {
    if (!hasProperty(key)) return false;
    values_[key] = std::move(value);
    return true;
}

MMObjectValue MMObjectModel::storedValue(const std::string& key) const {
    auto it = values_.find(key);
    // A missing key reads as a None value, which toJson turns into null.
    return it == values_.end() ? MMObjectValue() : it->second;
}

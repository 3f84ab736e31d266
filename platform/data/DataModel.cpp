/*
 * Builds a validated, read-only data model from JSON. fromBundle finds the resource, fromFile
 * reads and parses it, and fromJson checks it in two passes. The first pass reads each entity's
 * attributes and relations, rejects bad or repeated names and unknown types or delete rules, and
 * numbers each relation by kind. The second pass runs once every entity is known and checks
 * destinations and inverses. Any failure returns null, with the reason in *error when error is
 * given.
 */
#include "platform/data/DataModel.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonInput.h"

namespace plat {

// A linear search by name. The position returned is also the attribute's column, since attributes
// come first among the columns.
int EntityDescription::attributeIndex(std::string_view key) const {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i].name == key) return static_cast<int>(i);
    }
    return -1;
}

const RelationshipDescription* EntityDescription::relationship(std::string_view key) const {
    for (const auto& r : relationships) {
        if (r.name == key) return &r;
    }
    return nullptr;
}

// Column -1 is the primary key. Later columns follow attributes first, then to-one relations by
// slot. With two attributes and a to-one relation in slot 0, column 2 gives that relation's name.
// Any column past the last gives an empty string.
std::string EntityDescription::columnName(int column) const {
    if (column < 0) return "Z_PK";
    if (column < static_cast<int>(attributes.size())) return attributes[column].name;
    int slot = column - static_cast<int>(attributes.size());
    for (const auto& r : relationships) {
        if (!r.toMany && r.slot == slot) return r.name;
    }
    return {};
}

bool DataModel::isIdentifier(const std::string& text) {
    // Names are 1 to 64 characters: a letter or underscore, then letters, digits or underscores.
    if (text.empty() || text.size() > 64) return false;
    auto alpha = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (!alpha(text[0])) return false;
    for (char c : text) {
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    }
    // The primary key column is the store's own.
    return text != "Z_PK";
}

namespace {

// Always returns false, so callers can write "return fail(...), nullptr;": the comma operator runs
// fail for its side effect and then yields nullptr.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = "Data model: " + why;
    return false;
}

// A missing key or a non-boolean value reads as false.
bool flagOf(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::shared_ptr<const DataModel> DataModel::fromJson(const nlohmann::json& json,
                                                     std::string* error) {
    // Made before any check and simply dropped when a check fails.
    auto model = std::make_shared<DataModel>();
    if (!json.is_object()) return fail(error, "not an object"), nullptr;
    auto version = json.find("version");
    if (version != json.end()) {
        // The range 1 to 1000000 keeps the cast to int from overflowing. Without the key, the
        // version stays 1.
        if (!version->is_number_integer() || version->get<long long>() < 1 ||
            version->get<long long>() > 1000000) {
            return fail(error, "version must be a positive integer"), nullptr;
        }
        model->version_ = static_cast<int>(version->get<long long>());
    }
    auto entities = json.find("entities");
    if (entities == json.end() || !entities->is_array()) {
        return fail(error, "no entity list"), nullptr;
    }
    std::set<std::string> entityNames;
    for (const auto& e : *entities) {
        if (!e.is_object()) return fail(error, "an entity is not an object"), nullptr;
        EntityDescription entity;
        entity.name = textOf(e, "name");
        if (!isIdentifier(entity.name)) {
            return fail(error, "entity name \"" + entity.name + "\" is not an identifier"), nullptr;
        }
        if (!entityNames.insert(entity.name).second) {
            return fail(error, "entity " + entity.name + " defined twice"), nullptr;
        }
        // A single set serves attributes and relationships, so a relation cannot reuse an
        // attribute's name. Both kinds of name can become column names.
        std::set<std::string> keys;
        auto attributes = e.find("attributes");
        if (attributes != e.end()) {
            if (!attributes->is_array())
                return fail(error, entity.name + ": bad attributes"), nullptr;
            for (const auto& a : *attributes) {
                AttributeDescription attribute;
                // A non-object entry gets an empty name, which isIdentifier rejects. Past that
                // check, a is an object.
                attribute.name = a.is_object() ? textOf(a, "name") : std::string();
                if (!isIdentifier(attribute.name) || !keys.insert(attribute.name).second) {
                    return fail(error, entity.name + ": bad or repeated attribute name \"" +
                                           attribute.name + "\""),
                           nullptr;
                }
                const std::string type = textOf(a, "type");
                if (type == "string") {
                    attribute.type = AttributeType::String;
                } else if (type == "date") {
                    attribute.type = AttributeType::Date;
                } else {
                    return fail(error, entity.name + "." + attribute.name + ": unknown type \"" +
                                           type + "\""),
                           nullptr;
                }
                attribute.indexed = flagOf(a, "indexed");
                entity.attributes.push_back(std::move(attribute));
            }
        }
        auto relationships = e.find("relationships");
        if (relationships != e.end()) {
            if (!relationships->is_array()) {
                return fail(error, entity.name + ": bad relationships"), nullptr;
            }
            for (const auto& r : *relationships) {
                RelationshipDescription relation;
                relation.name = r.is_object() ? textOf(r, "name") : std::string();
                if (!isIdentifier(relation.name) || !keys.insert(relation.name).second) {
                    return fail(error, entity.name + ": bad or repeated relationship name \"" +
                                           relation.name + "\""),
                           nullptr;
                }
                relation.destination = textOf(r, "destination");
                relation.toMany = flagOf(r, "toMany");
                relation.inverse = textOf(r, "inverse");
                const std::string rule = textOf(r, "deleteRule");
                if (rule == "cascade") {
                    relation.deleteRule = DeleteRule::Cascade;
                } else if (rule.empty() || rule == "nullify") {
                    relation.deleteRule = DeleteRule::Nullify;
                } else {
                    return fail(error, entity.name + "." + relation.name +
                                           ": unknown delete rule \"" + rule + "\""),
                           nullptr;
                }
                // Slots count each kind apart. Relations items (to-many), row (to-one) and tags
                // (to-many) get slots 0, 0 and 1, leaving toOneCount 1 and toManyCount 2.
                relation.slot = relation.toMany ? entity.toManyCount++ : entity.toOneCount++;
                entity.relationships.push_back(std::move(relation));
            }
        }
        model->entities_.push_back(std::move(entity));
    }
    // Relations must point at known entities, and a to-many relation needs a to-one inverse.
    for (const auto& entity : model->entities_) {
        for (const auto& relation : entity.relationships) {
            const EntityDescription* destination = model->entity(relation.destination);
            if (!destination) {
                return fail(error, entity.name + "." + relation.name + ": unknown destination \"" +
                                       relation.destination + "\""),
                       nullptr;
            }
            const RelationshipDescription* inverse =
                relation.inverse.empty() ? nullptr : destination->relationship(relation.inverse);
            // A named inverse must exist on the destination and point back: its destination is
            // this entity and its inverse names this relation.
            if (!relation.inverse.empty() && (!inverse || inverse->destination != entity.name ||
                                              inverse->inverse != relation.name)) {
                return fail(error, entity.name + "." + relation.name + ": inverse \"" +
                                       relation.inverse + "\" does not match"),
                       nullptr;
            }
            // A to-many relation with no inverse, or a to-many inverse, is refused. Only the
            // to-one side is stored as a column.
            if (relation.toMany && (!inverse || inverse->toMany)) {
                return fail(error, entity.name + "." + relation.name +
                                       ": a to-many relation needs a to-one inverse"),
                       nullptr;
            }
        }
    }
    return model;
}

std::shared_ptr<const DataModel> DataModel::fromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot read " + path), nullptr;
    std::stringstream text;
    text << in.rdbuf();
    // Parsing with exceptions off: malformed text yields a discarded value instead of throwing.
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) return fail(error, path + " is not valid JSON"), nullptr;
    return fromJson(json, error);
}

std::shared_ptr<const DataModel> DataModel::fromBundle(const std::string& name,
                                                       std::string* error) {
    auto path = Bundle::main().pathForResource(name, "json");
    // An empty optional means the bundle has no such resource.
    if (!path) return fail(error, "no resource " + name + ".json in the bundle"), nullptr;
    return fromFile(*path, error);
}

// A linear search. The pointer returned points into entities_, which only fromJson fills.
const EntityDescription* DataModel::entity(const std::string& name) const {
    for (const auto& e : entities_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

}  // namespace plat

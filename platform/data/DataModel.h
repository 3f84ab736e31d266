#pragma once
// The data model of the record store: entities with string and date attributes and relations
// between them, read from a JSON resource of the bundle. Every entity and attribute name is
// checked to be a plain identifier, since the store uses these names (quoted) in its SQL; text
// values never reach SQL except as bound parameters.
//
// Resource format:
//   {"version": 1,
//    "entities": [
//      {"name": "Row", "attributes": [{"name": "code", "type": "string", "indexed": true},
//                                     {"name": "when", "type": "date"}],
//       "relationships": [{"name": "items", "destination": "Item", "toMany": true,
//                          "deleteRule": "cascade", "inverse": "row"}]},
//      {"name": "Item", "attributes": [...],
//       "relationships": [{"name": "row", "destination": "Row", "toMany": false,
//                          "inverse": "items"}]}]}
// A to-many relation needs a to-one inverse on its destination; the to-one side is what the
// store file keeps (a column of the destination's table).
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class AttributeType { String, Date };
enum class DeleteRule { Nullify, Cascade };

struct AttributeDescription {
    std::string name;
    AttributeType type = AttributeType::String;
    bool indexed = false;
};

struct RelationshipDescription {
    std::string name;
    std::string destination;
    bool toMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
    std::string inverse;  // may be empty for a to-one relation
    // Index among the entity's to-one or to-many relations (by kind).
    int slot = -1;
};

class EntityDescription {
  public:
    std::string name;
    std::vector<AttributeDescription> attributes;
    std::vector<RelationshipDescription> relationships;

    // -1 when absent.
    int attributeIndex(std::string_view key) const;
    const RelationshipDescription* relationship(std::string_view key) const;

    // Columns of the entity's table after the primary key: the attributes in order, then the
    // to-one relations in order. Column i < attributes.size() is attribute i.
    int columnCount() const { return static_cast<int>(attributes.size()) + toOneCount; }
    // Column of a to-one relation.
    int toOneColumn(const RelationshipDescription& relation) const {
        return static_cast<int>(attributes.size()) + relation.slot;
    }
    std::string columnName(int column) const;

    int toOneCount = 0;
    int toManyCount = 0;
};

class DataModel {
  public:
    // A validated model, or nothing with the reason in *error.
    static std::shared_ptr<const DataModel> fromJson(const nlohmann::json& json,
                                                     std::string* error = nullptr);
    static std::shared_ptr<const DataModel> fromFile(const std::string& path,
                                                     std::string* error = nullptr);
    // The resource "name.json" of the main bundle.
    static std::shared_ptr<const DataModel> fromBundle(const std::string& name = "DataModel",
                                                       std::string* error = nullptr);

    // The schema version written into the store file; a store of a lower version is brought up
    // to this model, one of a higher version is refused.
    int version() const { return version_; }
    const EntityDescription* entity(const std::string& name) const;
    const std::vector<EntityDescription>& entities() const { return entities_; }

    static bool isIdentifier(const std::string& text);

  private:
    int version_ = 1;
    std::vector<EntityDescription> entities_;
};

}  // namespace plat

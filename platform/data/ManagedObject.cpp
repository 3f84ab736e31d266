/*
 * Gives each record-store object its attribute reads and writes and its relation accessors over
 * one row of columns: the attributes by their index in the entity, then one key per to-one
 * relation. Each attribute setter goes through setAttribute, which checks the key and the kind of
 * value and skips a value equal to the stored one. It wraps a real change in willChange and
 * changed, so the context can keep the file's values and mark the object for the next save.
 * To-many lists are loaded through the context on first use and kept in step by the context's
 * setToOne; a to-one relation is only the related key, looked up in the context when read.
 */
#include "platform/data/ManagedObject.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/data/ManagedObjectContext.h"

namespace plat {

int ManagedObject::attributeIndex(std::string_view key, const char* call) const {
    // With no entity the index is -1 and the assert's condition holds, so callers only see the key
    // as absent.
    const int index = entity_ ? entity_->attributeIndex(key) : -1;
    // A key the model does not list is a misspelt key in the code: it would read as empty and
    // write nothing. Loud where asserts check; else read as absent (and a write is logged).
    TV_ASSERT_TEXT(!entity_ || index >= 0, std::string("ManagedObject::") + call + ": " +
                                               entity_->name + " has no attribute \"" +
                                               std::string(key) + "\"");
    return index;
}

AttributeValue ManagedObject::valueForKey(std::string_view key) const {
    int index = attributeIndex(key, "valueForKey");
    if (index < 0) return std::monostate{};
    return toAttribute(ColumnValue(columns_[index]));
}

void ManagedObject::setValueForKey(std::string_view key, AttributeValue value) {
    setAttribute(key, std::move(value), "setValueForKey");
}

void ManagedObject::setAttribute(std::string_view key, AttributeValue value, const char* call) {
    int index = attributeIndex(key, call);
    if (index < 0) {
        log::error("Record store: " + (entity_ ? entity_->name : std::string("?")) +
                   " has no attribute " + std::string(key));
        return;
    }
    // A date given to a text attribute, or a text to a date one, is a mistake in the calling
    // code: loud where asserts check; else logged and not written.
    const bool isText = entity_->attributes[index].type == AttributeType::String;
    // An absent value (monostate) is never the wrong kind, so clearing an attribute works for
    // texts and dates alike.
    const bool wrongKind = (isText && std::holds_alternative<Date>(value)) ||
                           (!isText && std::holds_alternative<std::string>(value));
    TV_ASSERT_TEXT(!wrongKind, std::string("ManagedObject::") + call + ": " + entity_->name + "." +
                                   std::string(key) + " holds " + (isText ? "a text" : "a date") +
                                   ", and was given " + (isText ? "a date" : "a text"));
    if (wrongKind) {
        log::error("Record store: wrong kind of value for " + entity_->name + "." +
                   std::string(key));
        return;
    }
    ColumnValue column = toColumn(std::move(value));
    // An equal value calls neither willChange nor changed, so setting an attribute to what it
    // already holds neither counts a change nor marks the object for the next save.
    if (columns_[index] == column) return;
    // Called before the column is overwritten, so the context can still copy the row as the file
    // holds it.
    willChange();
    columns_[index] = std::move(column);
    changed();
}

std::optional<std::string> ManagedObject::stringForKey(std::string_view key) const {
    int index = attributeIndex(key, "stringForKey");
    if (index < 0) return std::nullopt;
    if (auto s = std::get_if<std::string>(&columns_[index])) return *s;
    return std::nullopt;
}

void ManagedObject::setStringForKey(std::string_view key, std::optional<std::string> value) {
    setAttribute(key, value ? AttributeValue(std::move(*value)) : AttributeValue(),
                 "setStringForKey");
}

std::optional<Date> ManagedObject::dateForKey(std::string_view key) const {
    int index = attributeIndex(key, "dateForKey");
    if (index < 0) return std::nullopt;
    // Dates are kept as double seconds; any other content of the column, NULL included, reads as
    // absent.
    if (auto d = std::get_if<double>(&columns_[index])) return Date(*d);
    return std::nullopt;
}

void ManagedObject::setDateForKey(std::string_view key, std::optional<Date> value) {
    setAttribute(key, value ? AttributeValue(*value) : AttributeValue(), "setDateForKey");
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::objectsForRelationship(
    std::string_view key) {
    return relatedObjects(key);
}

const std::vector<std::shared_ptr<ManagedObject>>& ManagedObject::relatedObjects(
    std::string_view key) {
    // A static empty list, so the reference returned for an unknown or to-one key stays valid.
    static const std::vector<std::shared_ptr<ManagedObject>> none;
    const RelationshipDescription* relation = entity_ ? entity_->relationship(key) : nullptr;
    if (!relation || !relation->toMany) return none;
    auto& slot = toMany_[relation->slot];
    // Not yet loaded: the context fills the slot with a find on the inverse key. With the context
    // gone, the relation is set to empty rather than read.
    if (!slot) {
        if (auto context = context_.lock()) {
            context->loadToMany(*this, *relation);
        } else {
            slot.emplace();
        }
    }
    return *slot;
}

void ManagedObject::addObjectToRelationship(std::string_view key,
                                            const std::shared_ptr<ManagedObject>& object) {
    const RelationshipDescription* relation = entity_ ? entity_->relationship(key) : nullptr;
    auto context = context_.lock();
    if (!relation || !relation->toMany || !object || !context ||
        object->entity_->name != relation->destination || object->context_.lock() != context) {
        log::error("Record store: cannot add to relation " + std::string(key));
        return;
    }
    const RelationshipDescription* inverse = object->entity_->relationship(relation->inverse);
    // Read the relation first, so the new member joins the stored ones.
    objectsForRelationship(key);
    // The link is held only on the member's side. Setting its to-one key to this object's id also
    // appends it to this object's loaded list, inside setToOne.
    context->setToOne(*object, *inverse, id_);
}

void ManagedObject::removeObjectFromRelationship(std::string_view key,
                                                 const std::shared_ptr<ManagedObject>& object) {
    const RelationshipDescription* relation = entity_ ? entity_->relationship(key) : nullptr;
    auto context = context_.lock();
    if (!relation || !relation->toMany || !object || !context ||
        object->entity_->name != relation->destination) {
        return;
    }
    const RelationshipDescription* inverse = object->entity_->relationship(relation->inverse);
    // Unlinks only when the member points at this object now; a member of another owner, or of
    // none, is left as it is.
    if (object->toOneKey(inverse->slot) == id_) context->setToOne(*object, *inverse, 0);
}

std::shared_ptr<ManagedObject> ManagedObject::objectForRelationship(std::string_view key) {
    const RelationshipDescription* relation = entity_ ? entity_->relationship(key) : nullptr;
    auto context = context_.lock();
    if (!relation || relation->toMany || !context) return nullptr;
    std::int64_t target = toOneKey(relation->slot);
    // Key 0 means no relation, because setToOneKey stores 0 as NULL and toOneKey reads NULL back
    // as 0.
    if (target == 0) return nullptr;
    const EntityDescription* destination = context->model().entity(relation->destination);
    // Column -1 in a condition stands for the row key, so this finds the one destination object
    // whose id is target.
    auto found = context->find(*destination, {RecordStore::Condition{-1, target, nullptr}});
    return found.empty() ? nullptr : found.front();
}

void ManagedObject::setObjectForRelationship(std::string_view key,
                                             const std::shared_ptr<ManagedObject>& object) {
    const RelationshipDescription* relation = entity_ ? entity_->relationship(key) : nullptr;
    auto context = context_.lock();
    if (!relation || relation->toMany || !context ||
        (object &&
         (object->entity_->name != relation->destination || object->context_.lock() != context))) {
        log::error("Record store: cannot set relation " + std::string(key));
        return;
    }
    // A null object clears the relation: key 0 is stored as NULL.
    context->setToOne(*this, *relation, object ? object->id_ : 0);
}

void ManagedObject::deleteEntity() {
    if (auto context = context_.lock()) context->deleteObject(shared_from_this());
}

void ManagedObject::willChange() {
    if (auto context = context_.lock()) context->objectWillChange(*this);
}

void ManagedObject::changed() {
    if (auto context = context_.lock()) {
        context->objectChanged(*this);
    } else {
        // With no context to record it, only the change count moves, so hasChanges still reports
        // the change.
        ++changeCount_;
    }
}

ColumnValue ManagedObject::columnValue(int column) const {
    // Column -1 is the object's own key, as in the finders' conditions, which is why matching can
    // test the id like any column.
    if (column < 0) return id_;
    return columns_[column];
}

bool ManagedObject::columnEquals(int column, const ColumnValue& value) const {
    if (column < 0) {
        auto key = std::get_if<std::int64_t>(&value);
        return key && *key == id_;
    }
    return columns_[column] == value;
}

std::int64_t ManagedObject::toOneKey(int slot) const {
    // To-one keys follow the attributes in columns_: with 3 attributes, slot 1 is column 4. A NULL
    // column reads as 0, meaning no relation.
    auto key = std::get_if<std::int64_t>(&columns_[entity_->attributes.size() + slot]);
    return key ? *key : 0;
}

void ManagedObject::setToOneKey(int slot, std::int64_t key) {
    auto& column = columns_[entity_->attributes.size() + slot];
    if (key == 0) {
        column = std::monostate{};
    } else {
        column = key;
    }
}

}  // namespace plat

#include "platform/data/ManagedObject.h"

#include "platform/core/Log.h"
#include "platform/data/ManagedObjectContext.h"

namespace plat {

const AttributeValue& ManagedObject::valueForKey(std::string_view key) const {
    static const AttributeValue absent;
    int index = entity_ ? entity_->attributeIndex(key) : -1;
    if (index < 0) return absent;
    return values_[index];
}

void ManagedObject::setValueForKey(std::string_view key, AttributeValue value) {
    int index = entity_ ? entity_->attributeIndex(key) : -1;
    if (index < 0) {
        log::error("Record store: " + (entity_ ? entity_->name : std::string("?")) +
                   " has no attribute " + std::string(key));
        return;
    }
    const bool isText = entity_->attributes[index].type == AttributeType::String;
    if ((isText && std::holds_alternative<Date>(value)) ||
        (!isText && std::holds_alternative<std::string>(value))) {
        log::error("Record store: wrong kind of value for " + entity_->name + "." +
                   std::string(key));
        return;
    }
    if (values_[index] == value) return;
    values_[index] = std::move(value);
    changed();
}

std::optional<std::string> ManagedObject::stringForKey(std::string_view key) const {
    if (auto s = std::get_if<std::string>(&valueForKey(key))) return *s;
    return std::nullopt;
}

void ManagedObject::setStringForKey(std::string_view key, std::optional<std::string> value) {
    setValueForKey(key, value ? AttributeValue(std::move(*value)) : AttributeValue());
}

std::optional<Date> ManagedObject::dateForKey(std::string_view key) const {
    if (auto d = std::get_if<Date>(&valueForKey(key))) return *d;
    return std::nullopt;
}

void ManagedObject::setDateForKey(std::string_view key, std::optional<Date> value) {
    setValueForKey(key, value ? AttributeValue(*value) : AttributeValue());
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::objectsForRelationship(
    std::string_view key) {
    return relatedObjects(key);
}

const std::vector<std::shared_ptr<ManagedObject>>& ManagedObject::relatedObjects(
    std::string_view key) {
    static const std::vector<std::shared_ptr<ManagedObject>> none;
    const RelationshipDescription* relation = entity_ ? entity_->relationship(key) : nullptr;
    if (!relation || !relation->toMany) return none;
    auto& slot = toMany_[relation->slot];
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
    if (object->toOne_[inverse->slot] == id_) context->setToOne(*object, *inverse, 0);
}

std::shared_ptr<ManagedObject> ManagedObject::objectForRelationship(std::string_view key) {
    const RelationshipDescription* relation = entity_ ? entity_->relationship(key) : nullptr;
    auto context = context_.lock();
    if (!relation || relation->toMany || !context) return nullptr;
    std::int64_t target = toOne_[relation->slot];
    if (target == 0) return nullptr;
    const EntityDescription* destination = context->model().entity(relation->destination);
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
    context->setToOne(*this, *relation, object ? object->id_ : 0);
}

void ManagedObject::deleteEntity() {
    if (auto context = context_.lock()) context->deleteObject(shared_from_this());
}

void ManagedObject::changed() {
    if (auto context = context_.lock()) {
        context->objectChanged(*this);
    } else {
        ++changeCount_;
    }
}

ColumnValue ManagedObject::columnValue(int column) const {
    if (column < 0) return id_;
    if (column < static_cast<int>(values_.size())) return toColumn(values_[column]);
    std::int64_t target = toOne_[column - values_.size()];
    if (target == 0) return std::monostate{};
    return target;
}

}  // namespace plat

// Undoing a failed save in memory: each object it carried goes back to what the file holds.
#include <algorithm>

#include "platform/data/ManagedObjectContext.h"
#include "platform/foundation/NotificationCenter.h"

namespace plat {

void ManagedObjectContext::rollBack(ManagedObject& object) {
    auto keep = object.shared_from_this();
    if (object.inserted_) {
        // It never reached the file: it leaves the context for good, and a screen that still
        // holds it holds a detached object that no save will write.
        auto byEntity = registry_.find(object.entity_);
        if (byEntity != registry_.end()) byEntity->second.objects.erase(object.id_);
        object.deleted_ = true;
        object.context_.reset();
    } else {
        if (object.written_) object.columns_ = std::move(*object.written_);
        object.deleted_ = false;
    }
    object.written_.reset();
    object.inFlight_.clear();
    object.queuedCount_ = object.storedCount_ = object.changeCount_;
    object.insertQueued_ = false;
    unsynced_.erase(&object);
}

void ManagedObjectContext::didRollBack(const std::vector<const EntityDescription*>& entities) {
    // Relation lists may hold members that are gone or miss members that came back; the keys
    // in the rows are right again, so the lists are read afresh when next asked for.
    for (auto& [entity, cache] : registry_) {
        const bool refers = std::any_of(
            entity->relationships.begin(), entity->relationships.end(), [&](const auto& r) {
                return r.toMany && std::any_of(entities.begin(), entities.end(),
                                               [&](auto* e) { return e->name == r.destination; });
            });
        if (!refers) continue;
        for (auto& [id, object] : cache.objects) {
            for (const auto& relation : entity->relationships) {
                if (relation.toMany) object->toMany_[relation.slot].reset();
            }
        }
    }
    // Objects that left the context may still be listed as related by new objects not yet
    // saved; those lists are read afresh too.
    for (auto& [raw, object] : unsynced_) {
        for (auto& slot : object->toMany_) {
            if (slot && std::any_of(slot->begin(), slot->end(),
                                    [](const auto& m) { return m->isDeleted(); })) {
                slot.reset();
            }
        }
    }
    ++rollbacks_;
    NotificationCenter::defaultCenter().post(kManagedObjectContextDidRollBackNotification, this);
}

}  // namespace plat

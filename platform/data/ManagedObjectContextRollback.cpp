// Undoing a failed save in memory: each object it carried goes back to what the file holds.
#include <algorithm>

#include "platform/data/ManagedObjectContext.h"
#include "platform/foundation/NotificationCenter.h"

namespace plat {

void ManagedObjectContext::rollBack(ManagedObject& object, std::vector<RelatedList>* stale) {
    auto keep = object.shared_from_this();
    // The owners' member lists that may hold this object, or miss it, once it is put back:
    // those of the owner it points to now and of the one the file has.
    const EntityDescription& entity = *object.entity_;
    for (const auto& relation : entity.relationships) {
        if (relation.toMany || relation.inverse.empty()) continue;
        const EntityDescription* owner = model_->entity(relation.destination);
        const RelationshipDescription* inverse = owner->relationship(relation.inverse);
        if (!inverse || !inverse->toMany) continue;
        const int column = entity.toOneColumn(relation);
        for (const auto* columns :
             {&object.columns_, object.written_ ? &*object.written_ : nullptr}) {
            if (!columns) continue;
            if (auto key = std::get_if<std::int64_t>(&(*columns)[column]))
                stale->push_back({owner, *key, inverse->slot});
        }
    }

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
        // Its own member lists were emptied if it was deleted: read them afresh.
        for (auto& slot : object.toMany_) slot.reset();
    }
    object.written_.reset();
    object.inFlight_.clear();
    object.queuedCount_ = object.storedCount_ = object.changeCount_;
    object.insertQueued_ = false;
    unsynced_.erase(&object);
}

void ManagedObjectContext::didRollBack(const std::vector<RelatedList>& stale) {
    // The keys in the rows are right again; the member lists built on the old ones are read
    // afresh when next asked for.
    for (const auto& list : stale) {
        if (auto owner = registered(*list.owner, list.ownerId)) owner->toMany_[list.slot].reset();
    }
    ++rollbacks_;
    NotificationCenter::defaultCenter().post(kManagedObjectContextDidRollBackNotification, this);
}

}  // namespace plat

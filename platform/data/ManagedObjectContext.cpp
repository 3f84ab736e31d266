// ManagedObjectContext: the main thread's view of the record store. One object per stored row
// (found again by its key, never copied), unsaved changes laid over what the file answers, and
// saves written by the store's queue and finished back on the main thread.
//
// [SECTION] Map of this file (and of the context's other files)
//   Set-up ............ create, checkThread (the main thread only; TV_ASSERT naming the call)
//   Objects ........... newInstance / registered / materialize (one object per row key),
//                       insertNewObject, objectWillChange / objectChanged (unsynced_), to-one
//                       and to-many relations, deleteObject (cascades)
//   Finders ........... find (the one path of every finder), the read ahead
//                       (readAheadByAttribute / takeReadAhead), answeredByFileIndex,
//                       findAll / findAllWithPredicate / findByAttribute / findAllSortedBy,
//                       prefetchRelationship
//   Save .............. hasChanges, collectChanges (a Batch of write ops), saveWithCompletion,
//                       saveAndWait, finishSave (what the file now holds, or roll back)
//   ContextValueReads.cpp ........ fetchValues / fetchValuesAhead (rows without objects),
//                                  updateValues (one attribute of many rows), change
//                                  generations
//   ManagedObjectContextRollback.cpp . rollBack / didRollBack: a failed save undone in memory
//
// [SECTION] Call flow
//   a find (ALModuleDataHelper -> findAllWithPredicate ...) -> find(entity, conditions)
//     whole entity in memory and no file index to ask: the cached objects that match
//     else: takeReadAhead, or RecordStore::fetch (the store's queue, waited for)
//       -> materialize each row (an object already held keeps its unsaved values)
//       -> unsaved objects not in the file's answer added, by key
//   a change: setValueForKey -> objectWillChange (the file's values kept) -> objectChanged
//   a save: saveWithCompletion -> collectChanges -> RecordStore::writeAsync
//     -> (store's queue) writeNow -> RunLoop::main().post -> finishSave
//          ok: objects now match the file; failed: rollBack, observers told (didRollBack)
//     -> the caller's completion, on the main thread
//
#include "platform/data/ManagedObjectContext.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

namespace plat {

namespace {

std::mutex& classesMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, ManagedObjectClasses::Factory>& classes() {
    static std::map<std::string, ManagedObjectClasses::Factory> map;
    return map;
}

// Keeps IN lists well below SQLite's limit of bound parameters.
constexpr std::size_t kKeysPerRead = 2000;

}  // namespace

void ManagedObjectClasses::registerClass(const std::string& entityName, Factory factory) {
    std::lock_guard<std::mutex> lock(classesMutex());
    classes()[entityName] = std::move(factory);
}

ManagedObjectClasses::Factory ManagedObjectClasses::factory(const std::string& entityName) {
    std::lock_guard<std::mutex> lock(classesMutex());
    auto it = classes().find(entityName);
    return it != classes().end() ? it->second : Factory();
}

std::shared_ptr<ManagedObject> ManagedObjectClasses::create(const std::string& entityName) {
    Factory make = factory(entityName);
    return make ? make() : std::make_shared<ManagedObject>();
}

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(
    std::shared_ptr<const DataModel> model, std::shared_ptr<RecordStore> store,
    std::string storeError) {
    std::shared_ptr<ManagedObjectContext> context(new ManagedObjectContext());
    context->model_ = std::move(model);
    context->store_ = std::move(store);
    context->storeError_ = storeError.empty() && !context->store_
                               ? std::string("the record store is not open")
                               : std::move(storeError);
    return context;
}

ManagedObjectContext::~ManagedObjectContext() = default;

void ManagedObjectContext::checkThread(std::source_location call) const {
    if (RunLoop::main().isMainThread()) return;
    log::error("Record store: the context is used off the main thread");
    TV_ASSERT_TEXT(RunLoop::main().isMainThread(),
                   std::string(call.function_name()) +
                       ": the record store's context used off the main thread");
}

// ---- Objects ----

std::shared_ptr<ManagedObject> ManagedObjectContext::newInstance(const EntityDescription& entity) {
    // Looked up once per entity; an entity whose class is registered later is looked up again.
    auto known = factories_.find(&entity);
    if (known == factories_.end()) {
        if (auto make = ManagedObjectClasses::factory(entity.name)) {
            known = factories_.emplace(&entity, std::move(make)).first;
        }
    }
    auto object = known != factories_.end() ? known->second() : std::make_shared<ManagedObject>();
    object->entity_ = &entity;
    object->context_ = weak_from_this();
    object->columns_.resize(entity.columnCount());
    object->toMany_.resize(entity.toManyCount);
    return object;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::registered(const EntityDescription& entity,
                                                                std::int64_t id) {
    auto byEntity = registry_.find(&entity);
    if (byEntity == registry_.end()) return nullptr;
    auto it = byEntity->second.objects.find(id);
    return it == byEntity->second.objects.end() ? nullptr : it->second;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::materialize(const EntityDescription& entity,
                                                                 RecordStore::Row& row) {
    // The context's copy is the latest state of an object it knows.
    if (auto known = registered(entity, row.id)) return known;
    auto object = newInstance(entity);
    object->id_ = row.id;
    if (static_cast<int>(row.columns.size()) == entity.columnCount()) {
        object->columns_ = std::move(row.columns);
    }
    registry_[&entity].objects.emplace(row.id, object);
    return object;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObject(
    const std::string& entityName) {
    checkThread();
    const EntityDescription* entity = model_->entity(entityName);
    if (!entity) {
        log::error("Record store: no entity " + entityName);
        return nullptr;
    }
    auto next = nextId_.find(entity);
    if (next == nextId_.end()) {
        std::int64_t max = store_ ? store_->maxId(*entity) : 0;
        next = nextId_.emplace(entity, max).first;
    }
    auto object = newInstance(*entity);
    object->id_ = ++next->second;
    object->inserted_ = true;
    for (auto& slot : object->toMany_) slot.emplace();
    registry_[entity].objects.emplace(object->id_, object);
    objectChanged(*object);
    return object;
}

void ManagedObjectContext::objectWillChange(ManagedObject& object) {
    if (object.queuedCount_ > object.storedCount_ && object.changeCount_ == object.queuedCount_) {
        // A save is writing exactly these values: they are the file's should it succeed.
        object.inFlight_.emplace_back(object.queuedCount_, object.columns_);
    }
    if (!object.inserted_ && !object.written_) object.written_ = object.columns_;
}

void ManagedObjectContext::objectChanged(ManagedObject& object) {
    checkThread();
    bumpGeneration(*object.entity_);
    ++object.changeCount_;
    unsynced_[&object] = object.shared_from_this();
}

void ManagedObjectContext::setToOne(ManagedObject& object, const RelationshipDescription& relation,
                                    std::int64_t targetId) {
    const std::int64_t current = object.toOneKey(relation.slot);
    if (current == targetId) return;
    const EntityDescription* destination = model_->entity(relation.destination);
    const RelationshipDescription* inverse =
        relation.inverse.empty() ? nullptr : destination->relationship(relation.inverse);
    if (inverse && inverse->toMany) {
        // Keep the loaded member lists of the old and the new owner in step.
        if (auto owner = current ? registered(*destination, current) : nullptr) {
            if (auto& members = owner->toMany_[inverse->slot]) {
                members->erase(std::remove_if(members->begin(), members->end(),
                                              [&](const auto& m) { return m.get() == &object; }),
                               members->end());
            }
        }
        if (auto owner = targetId ? registered(*destination, targetId) : nullptr) {
            if (auto& members = owner->toMany_[inverse->slot]) {
                members->push_back(object.shared_from_this());
            }
        }
    }
    objectWillChange(object);
    object.setToOneKey(relation.slot, targetId);
    objectChanged(object);
}

void ManagedObjectContext::loadToMany(ManagedObject& object,
                                      const RelationshipDescription& relation) {
    const EntityDescription* destination = model_->entity(relation.destination);
    const RelationshipDescription* inverse = destination->relationship(relation.inverse);
    object.toMany_[relation.slot] =
        find(*destination, {Condition{destination->toOneColumn(*inverse), object.id_, nullptr}});
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    checkThread();
    if (!object || object->deleted_ || object->context_.lock().get() != this) return;
    objectWillChange(*object);
    // Marked first, so a cycle of cascades ends here.
    object->deleted_ = true;
    const EntityDescription& entity = *object->entity_;
    for (const auto& relation : entity.relationships) {
        const EntityDescription* destination = model_->entity(relation.destination);
        if (relation.toMany) {
            auto members = object->objectsForRelationship(relation.name);
            const RelationshipDescription* inverse = destination->relationship(relation.inverse);
            for (const auto& member : members) {
                if (relation.deleteRule == DeleteRule::Cascade) {
                    deleteObject(member);
                } else {
                    setToOne(*member, *inverse, 0);
                }
            }
            object->toMany_[relation.slot].emplace();
        } else if (std::int64_t target = object->toOneKey(relation.slot)) {
            if (relation.deleteRule == DeleteRule::Cascade) {
                deleteObject(object->objectForRelationship(relation.name));
            } else if (!relation.inverse.empty()) {
                const RelationshipDescription* inverse =
                    destination->relationship(relation.inverse);
                auto owner = registered(*destination, target);
                if (owner && inverse->toMany && owner->toMany_[inverse->slot]) {
                    auto& members = *owner->toMany_[inverse->slot];
                    members.erase(
                        std::remove_if(members.begin(), members.end(),
                                       [&](const auto& m) { return m.get() == object.get(); }),
                        members.end());
                }
            }
        }
    }
    objectChanged(*object);
}

// ---- Finders ----

bool ManagedObjectContext::matches(const ManagedObject& object,
                                   const std::vector<Condition>& conditions) const {
    for (const auto& condition : conditions) {
        if (condition.notNull || condition.ids) {
            ColumnValue value = object.columnValue(condition.column);
            auto key = std::get_if<std::int64_t>(&value);
            if (condition.notNull && std::holds_alternative<std::monostate>(value)) return false;
            if (condition.ids && (!key || !condition.ids->count(*key))) return false;
        } else if (!object.columnEquals(condition.column, condition.value)) {
            return false;
        }
    }
    return true;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::find(
    const EntityDescription& entity, const std::vector<Condition>& conditions) {
    checkThread();
    std::vector<std::shared_ptr<ManagedObject>> found;
    EntityCache& cache = registry_[&entity];
    lastFindFailed_ = !store_;
    if (!store_ || (cache.complete && !answeredByFileIndex(entity, conditions))) {
        // Everything of this entity is here already (or there is no file to read).
        found.reserve(cache.objects.size());
        for (const auto& [id, object] : cache.objects) {
            if (!object->deleted_ && matches(*object, conditions)) found.push_back(object);
        }
        return found;
    }
    // Objects of this entity whose latest state may differ from the file's.
    std::unordered_map<const ManagedObject*, bool> pendingHere;  // -> seen in the file's rows
    for (const auto& [raw, object] : unsynced_) {
        if (object->entity_ == &entity) pendingHere.emplace(raw, false);
    }
    if (store_) {
        std::vector<RecordStore::Row> rows;
        auto ahead = takeReadAhead(entity, conditions, &rows);
        auto read = ahead && ahead->ok ? *ahead : store_->fetch(entity, conditions, &rows);
        lastFindFailed_ = !read.ok;
        if (read.ok && conditions.empty()) cache.complete = true;
        found.reserve(rows.size());
        for (auto& row : rows) {
            auto object = materialize(entity, row);
            if (!pendingHere.empty()) {
                auto pending = pendingHere.find(object.get());
                if (pending != pendingHere.end()) {
                    pending->second = true;
                    // Judged by its values here, not the file's.
                    if (object->deleted_ || !matches(*object, conditions)) continue;
                }
            }
            if (object->deleted_) continue;
            found.push_back(std::move(object));
        }
    }
    std::vector<std::shared_ptr<ManagedObject>> pending;
    for (const auto& [raw, seen] : pendingHere) {
        if (seen) continue;
        const auto& object = unsynced_.at(const_cast<ManagedObject*>(raw));
        if (!object->deleted_ && matches(*object, conditions)) pending.push_back(object);
    }
    std::sort(pending.begin(), pending.end(),
              [](const auto& a, const auto& b) { return a->id_ < b->id_; });
    found.insert(found.end(), pending.begin(), pending.end());
    return found;
}

void ManagedObjectContext::readAheadByAttribute(const std::string& entityName,
                                                const std::string& key,
                                                const AttributeValue& value) {
    checkThread();
    readAhead_.reset();
    const EntityDescription* entity = model_->entity(entityName);
    if (!store_ || !entity) return;
    std::vector<Condition> conditions;
    if (!conditionsFor(*entity, Predicate::equals(key, value), &conditions) ||
        conditions.size() != 1 || conditions[0].column < 0 ||
        !answeredByFileIndex(*entity, conditions)) {
        return;
    }
    RecordStore::Query query;
    query.conditions = conditions;
    readAhead_ = ReadAhead{entity, conditions[0].column, conditions[0].value, store_,
                           store_->fetchAhead(*entity, std::move(query))};
}

std::optional<RecordStore::Result> ManagedObjectContext::takeReadAhead(
    const EntityDescription& entity, const std::vector<Condition>& conditions,
    std::vector<RecordStore::Row>* rows) {
    if (!readAhead_ || readAhead_->entity != &entity || conditions.size() != 1 ||
        conditions[0].ids || conditions[0].notNull || conditions[0].column != readAhead_->column ||
        conditions[0].value != readAhead_->value) {
        return std::nullopt;  // another find: the read ahead waits for its own
    }
    ReadAhead ahead = std::move(*readAhead_);
    readAhead_.reset();
    const std::shared_ptr<RecordStore> store = ahead.store.lock();
    if (!store || store != store_ || !store->missesNoWrite(*ahead.read)) return std::nullopt;
    return ahead.read->take(rows);
}

bool ManagedObjectContext::answeredByFileIndex(const EntityDescription& entity,
                                               const std::vector<Condition>& conditions) const {
    // A walk of everything loaded costs a comparison per object; the file's index finds the
    // few that match. Unsaved changes are laid over what the file answers, as for any find.
    for (const auto& condition : conditions) {
        if (condition.ids || condition.notNull) continue;
        if (condition.column < 0) return true;
        if (condition.column >= static_cast<int>(entity.attributes.size())) return true;
        if (entity.attributes[condition.column].indexed) return true;
    }
    return false;
}

bool ManagedObjectContext::conditionsFor(const EntityDescription& entity,
                                         const Predicate& predicate,
                                         std::vector<Condition>* conditions) const {
    for (const auto& [key, value] : predicate.terms()) {
        int index = entity.attributeIndex(key);
        if (index < 0) {
            log::error("Record store: " + entity.name + " has no attribute " + key);
            return false;
        }
        conditions->push_back(Condition{index, toColumn(value), nullptr});
    }
    return true;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::findAll(
    const std::string& entityName) {
    return findAllWithPredicate(entityName, Predicate());
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::findAllWithPredicate(
    const std::string& entityName, const Predicate& predicate) {
    const EntityDescription* entity = model_->entity(entityName);
    std::vector<Condition> conditions;
    if (!entity) {
        log::error("Record store: no entity " + entityName);
        return {};
    }
    if (!conditionsFor(*entity, predicate, &conditions)) return {};
    return find(*entity, conditions);
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::findByAttribute(
    const std::string& entityName, const std::string& key, const AttributeValue& value) {
    return findAllWithPredicate(entityName, Predicate::equals(key, value));
}

std::shared_ptr<ManagedObject> ManagedObjectContext::findFirstByAttribute(
    const std::string& entityName, const std::string& key, const AttributeValue& value) {
    auto all = findByAttribute(entityName, key, value);
    return all.empty() ? nullptr : all.front();
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::findAllSortedBy(
    const std::string& entityName, const std::string& key, bool ascending,
    const Predicate& predicate) {
    const EntityDescription* entity = model_->entity(entityName);
    if (!entity) {
        log::error("Record store: no entity " + entityName);
        return {};
    }
    int index = entity->attributeIndex(key);
    if (index < 0) {
        log::error("Record store: " + entityName + " has no attribute " + key);
        return {};
    }
    auto all = findAllWithPredicate(entityName, predicate);
    std::sort(all.begin(), all.end(), [&](const auto& a, const auto& b) {
        int c = compareColumns(a->columns_[index], b->columns_[index]);
        if (c != 0) return ascending ? c < 0 : c > 0;
        return a->id_ < b->id_;
    });
    return all;
}

void ManagedObjectContext::prefetchRelationship(
    const std::vector<std::shared_ptr<ManagedObject>>& objects, const std::string& key) {
    checkThread();
    std::unordered_map<std::int64_t, ManagedObject*> owners;
    const RelationshipDescription* relation = nullptr;
    for (const auto& object : objects) {
        if (!object || object->context_.lock().get() != this) continue;
        const RelationshipDescription* r = object->entity_->relationship(key);
        if (!r || !r->toMany || (relation && r != relation)) continue;
        relation = r;
        if (!object->toMany_[r->slot]) owners.emplace(object->id_, object.get());
    }
    if (owners.empty()) return;
    const EntityDescription* destination = model_->entity(relation->destination);
    const RelationshipDescription* inverse = destination->relationship(relation->inverse);
    const int column = destination->toOneColumn(*inverse);

    for (const auto& [id, owner] : owners) owner->toMany_[relation->slot].emplace();
    auto collect = [&](std::vector<std::shared_ptr<ManagedObject>> found) {
        for (auto& member : found) {
            auto owner = owners.find(member->toOneKey(inverse->slot));
            if (owner != owners.end()) {
                owner->second->toMany_[relation->slot]->push_back(std::move(member));
            }
        }
    };
    if (owners.size() > kKeysPerRead) {
        // Most of a table: one pass over the whole related table beats a long key list.
        collect(find(*destination, {}));
        return;
    }
    std::unordered_set<std::int64_t> keys;
    for (const auto& [id, owner] : owners) keys.insert(id);
    collect(find(*destination, {Condition{column, {}, &keys}}));
}

// ---- Save ----

bool ManagedObjectContext::hasChanges() const {
    for (const auto& [raw, object] : unsynced_) {
        if (object->hasChanges()) return true;
    }
    return false;
}

ManagedObjectContext::Batch ManagedObjectContext::collectChanges() {
    Batch batch;
    for (const auto& [raw, object] : unsynced_) {
        if (!object->hasChanges()) continue;
        RecordStore::WriteOp op;
        op.entity = object->entity_;
        op.id = object->id_;
        if (object->deleted_) {
            op.kind = RecordStore::WriteOp::Kind::Delete;
        } else {
            // A new object's key comes from this context; should it ever meet a row of the
            // file, the save fails instead of overwriting that row.
            op.kind = object->inserted_ && !object->insertQueued_
                          ? RecordStore::WriteOp::Kind::Insert
                          : RecordStore::WriteOp::Kind::Upsert;
            object->insertQueued_ = true;
            op.columns = object->columns_;
        }
        batch.ops.push_back(std::move(op));
        object->queuedCount_ = object->changeCount_;
        batch.objects.emplace_back(object, object->changeCount_);
    }
    // A fixed order makes the file's contents independent of hashing.
    std::sort(batch.ops.begin(), batch.ops.end(), [](const auto& a, const auto& b) {
        if (a.entity != b.entity) return a.entity->name < b.entity->name;
        return a.id < b.id;
    });
    return batch;
}

void ManagedObjectContext::finishSave(const Batch& batch, bool ok) {
    std::vector<RelatedList> stale;
    bool undone = false;
    for (const auto& [object, count] : batch.objects) {
        auto& inFlight = object->inFlight_;
        auto written = std::find_if(inFlight.begin(), inFlight.end(),
                                    [count = count](const auto& e) { return e.first == count; });
        std::optional<std::vector<ColumnValue>> writtenNow;
        if (written != inFlight.end()) writtenNow = std::move(written->second);
        std::erase_if(inFlight, [count = count](const auto& e) { return e.first <= count; });
        if (ok) {
            object->storedCount_ = std::max(object->storedCount_, count);
            object->inserted_ = false;
            if (object->storedCount_ >= object->changeCount_) {
                object->written_.reset();
                object->inFlight_.clear();
                unsynced_.erase(object.get());
                if (object->deleted_) {
                    auto byEntity = registry_.find(object->entity_);
                    if (byEntity != registry_.end()) byEntity->second.objects.erase(object->id_);
                }
            } else if (writtenNow) {
                // Changed again meanwhile: the file now holds what this save wrote.
                object->written_ = std::move(writtenNow);
            }
        } else if (object->queuedCount_ == count) {
            // Whatever happens to it now, what was derived from its entity no longer holds.
            bumpGeneration(*object->entity_);
            if (object->changeCount_ == count) {
                undone = true;
                rollBack(*object, &stale);
            } else {
                // Changed again since this save began: those changes go with a later save,
                // which writes this one's part again.
                object->queuedCount_ = object->storedCount_;
                if (object->inserted_) object->insertQueued_ = false;
            }
        }
        // Otherwise a later save has taken the object up since; its outcome decides.
    }
    if (undone) didRollBack(stale);
}

void ManagedObjectContext::saveWithCompletion(SaveCompletion completion) {
    checkThread();
    Batch batch = collectChanges();
    if (batch.ops.empty()) {
        // Nothing to write; still answer on the main loop, after the saves queued before.
        auto answer = [completion = std::move(completion)]() mutable {
            if (completion) RunLoop::main().post([completion] { completion(false, {}); });
            completion = nullptr;
        };
        if (store_) {
            store_->afterQueued(std::move(answer));
        } else {
            answer();
        }
        return;
    }
    if (!store_) {
        finishSave(batch, false);
        log::error("Record store: cannot save: " + storeError_);
        if (saveRefused_) saveRefused_();
        RunLoop::main().post([completion, error = storeError_] {
            if (completion) completion(false, error);
        });
        return;
    }
    auto ops = std::move(batch.ops);
    store_->writeAsync(
        std::move(ops), [self = shared_from_this(), batch = std::move(batch),
                         completion = std::move(completion)](RecordStore::Result result) mutable {
            // Everything moves into the main-loop task, so nothing of the context is released
            // on the store's thread.
            RunLoop::main().post([self = std::move(self), batch = std::move(batch),
                                  completion = std::move(completion), result = std::move(result)] {
                self->finishSave(batch, result.ok);
                if (completion) completion(result.ok, result.error);
            });
        });
}

ManagedObjectContext::SaveResult ManagedObjectContext::saveAndWait() {
    checkThread();
    Batch batch = collectChanges();
    if (batch.ops.empty()) return {false, {}};
    if (!store_) {
        finishSave(batch, false);
        log::error("Record store: cannot save: " + storeError_);
        if (saveRefused_) saveRefused_();
        return {false, storeError_};
    }
    auto ops = std::move(batch.ops);
    RecordStore::Result result = store_->writeAndWait(std::move(ops));
    finishSave(batch, result.ok);
    return {result.ok, result.error};
}

}  // namespace plat

#pragma once
// The main-thread context of the record store. Every find, create and delete of the app goes
// through it on the main thread. Finds see what the app has done since the last save: new
// objects, changed values and deletions. A save hands the changes to the store's background
// queue, which writes them to the file in one transaction; the completion comes back on the
// main run loop.
//
// Objects get their key when created, so a save can be written without waiting for the main
// thread, and an object never changes identity. A failed write leaves the changes pending: the
// next save writes them again.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/data/DataModel.h"
#include "platform/data/ManagedObject.h"
#include "platform/data/Predicate.h"
#include "platform/data/RecordStore.h"

namespace plat {

// Which C++ class stands for an entity. Entity classes are registered explicitly (the app's
// registration function, or the typed finders below on first use); an entity without a class
// gets plain ManagedObject instances.
class ManagedObjectClasses {
  public:
    using Factory = std::function<std::shared_ptr<ManagedObject>()>;
    static void registerClass(const std::string& entityName, Factory factory);
    template <class T>
    static void registerClass() {
        registerClass(T::kEntityName, [] { return std::make_shared<T>(); });
    }
    static std::shared_ptr<ManagedObject> create(const std::string& entityName);
    // The factory of an entity, or an empty one when none is registered.
    static Factory factory(const std::string& entityName);
};

class ManagedObjectContext : public std::enable_shared_from_this<ManagedObjectContext> {
  public:
    // success is false both when the write failed (error says why) and when there was nothing
    // to save (error empty).
    using SaveCompletion = std::function<void(bool success, const std::string& error)>;
    struct SaveResult {
        bool success = false;
        std::string error;
        bool failed() const { return !success && !error.empty(); }
    };

    // The default context of the app (RecordStore::setupWithStoreNamed). When nothing was set
    // up yet, sets up the store "MyDatabase.sqlite".
    static std::shared_ptr<ManagedObjectContext> defaultContext();

    // A context over an open store, or (store == nullptr) one that keeps objects in memory only
    // and fails every save with `storeError`.
    static std::shared_ptr<ManagedObjectContext> create(std::shared_ptr<const DataModel> model,
                                                        std::shared_ptr<RecordStore> store,
                                                        std::string storeError = {});
    ~ManagedObjectContext();

    const DataModel& model() const { return *model_; }
    const std::shared_ptr<RecordStore>& store() const { return store_; }

    // ---- Create and delete ----

    // A new object of the entity with empty attributes, stored at the next save; nullptr for an
    // unknown entity.
    std::shared_ptr<ManagedObject> insertNewObject(const std::string& entityName);
    // Deletes the object (and, by the cascade rule, its related objects) at the next save.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);

    // ---- Finders (each returns a list, possibly empty, or one object or none) ----

    std::vector<std::shared_ptr<ManagedObject>> findAll(const std::string& entityName);
    std::vector<std::shared_ptr<ManagedObject>> findAllWithPredicate(const std::string& entityName,
                                                                     const Predicate& predicate);
    std::vector<std::shared_ptr<ManagedObject>> findByAttribute(const std::string& entityName,
                                                                const std::string& key,
                                                                const AttributeValue& value);
    std::shared_ptr<ManagedObject> findFirstByAttribute(const std::string& entityName,
                                                        const std::string& key,
                                                        const AttributeValue& value);
    // Sorted by one attribute; absent values first when ascending. Equal values keep the order
    // of creation.
    std::vector<std::shared_ptr<ManagedObject>> findAllSortedBy(const std::string& entityName,
                                                                const std::string& key,
                                                                bool ascending,
                                                                const Predicate& predicate = {});

    // Reads a to-many relation of many objects at once (one read instead of one per object).
    void prefetchRelationship(const std::vector<std::shared_ptr<ManagedObject>>& objects,
                              const std::string& key);

    template <class T>
    void prefetchRelationship(const std::vector<std::shared_ptr<T>>& objects,
                              const std::string& key) {
        prefetchRelationship(
            std::vector<std::shared_ptr<ManagedObject>>(objects.begin(), objects.end()), key);
    }

    // Typed forms for entity classes (T::kEntityName).
    template <class T>
    std::shared_ptr<T> create() {
        ensureClass<T>();
        return std::dynamic_pointer_cast<T>(insertNewObject(T::kEntityName));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> findAll() {
        ensureClass<T>();
        return cast<T>(findAll(T::kEntityName));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> findAllWithPredicate(const Predicate& predicate) {
        ensureClass<T>();
        return cast<T>(findAllWithPredicate(T::kEntityName, predicate));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> findByAttribute(const std::string& key,
                                                    const AttributeValue& value) {
        ensureClass<T>();
        return cast<T>(findByAttribute(T::kEntityName, key, value));
    }
    template <class T>
    std::shared_ptr<T> findFirstByAttribute(const std::string& key, const AttributeValue& value) {
        ensureClass<T>();
        return std::dynamic_pointer_cast<T>(findFirstByAttribute(T::kEntityName, key, value));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> findAllSortedBy(const std::string& key, bool ascending,
                                                    const Predicate& predicate = {}) {
        ensureClass<T>();
        return cast<T>(findAllSortedBy(T::kEntityName, key, ascending, predicate));
    }

    // ---- Save ----

    bool hasChanges() const;
    // Writes the changes in the background; the completion (if any) runs later on the main run
    // loop, also when there was nothing to save (success NO, no error).
    void saveWithCompletion(SaveCompletion completion);
    // The same, returning after the file has been written.
    SaveResult saveAndWait();

    // A context without a store calls this (on the main thread) each time it refuses a save.
    void setSaveRefusedHandler(std::function<void()> handler) { saveRefused_ = std::move(handler); }

    // Objects the context holds with changes not yet in the file (tests, diagnostics).
    std::size_t pendingObjectCount() const { return unsynced_.size(); }

  private:
    ManagedObjectContext() = default;
    friend class ManagedObject;

    using Condition = RecordStore::Condition;
    struct Batch {
        std::vector<std::pair<std::shared_ptr<ManagedObject>, std::uint64_t>> objects;
        std::vector<RecordStore::WriteOp> ops;
    };

    template <class T>
    static void ensureClass() {
        static std::once_flag once;
        std::call_once(once, [] { ManagedObjectClasses::registerClass<T>(); });
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> cast(
        const std::vector<std::shared_ptr<ManagedObject>>& in) {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(in.size());
        for (const auto& o : in) {
            if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
        }
        return out;
    }

    std::vector<std::shared_ptr<ManagedObject>> find(const EntityDescription& entity,
                                                     const std::vector<Condition>& conditions);
    bool matches(const ManagedObject& object, const std::vector<Condition>& conditions) const;
    bool conditionsFor(const EntityDescription& entity, const Predicate& predicate,
                       std::vector<Condition>* conditions) const;
    std::shared_ptr<ManagedObject> materialize(const EntityDescription& entity,
                                               RecordStore::Row& row);
    std::shared_ptr<ManagedObject> newInstance(const EntityDescription& entity);
    void loadToMany(ManagedObject& object, const RelationshipDescription& relation);
    void setToOne(ManagedObject& object, const RelationshipDescription& relation,
                  std::int64_t targetId);
    std::shared_ptr<ManagedObject> registered(const EntityDescription& entity, std::int64_t id);
    void objectChanged(ManagedObject& object);
    Batch collectChanges();
    void finishSave(const Batch& batch, bool ok);
    void checkThread() const;

    std::shared_ptr<const DataModel> model_;
    std::shared_ptr<RecordStore> store_;
    std::string storeError_;
    std::function<void()> saveRefused_;
    // Every object the context has read or made, by entity and key. Once an entity has been
    // read in full, the context is its complete mirror: this context is the only writer of the
    // file, so later finds of that entity are answered without reading the file again.
    struct EntityCache {
        std::map<std::int64_t, std::shared_ptr<ManagedObject>> objects;
        bool complete = false;
    };
    std::unordered_map<const EntityDescription*, EntityCache> registry_;
    // Objects whose latest state may not be in the file yet (held until it is).
    std::unordered_map<ManagedObject*, std::shared_ptr<ManagedObject>> unsynced_;
    std::unordered_map<const EntityDescription*, std::int64_t> nextId_;
    std::unordered_map<const EntityDescription*, ManagedObjectClasses::Factory> factories_;
};

}  // namespace plat

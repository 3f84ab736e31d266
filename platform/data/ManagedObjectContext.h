#pragma once
// The main-thread context of the record store. Every find, create and delete of the app goes
// through it on the main thread. Finds see what the app has done since the last save: new
// objects, changed values and deletions. A save hands the changes to the store's background
// queue, which writes them to the file in one transaction; the completion comes back on the
// main run loop.
//
// Objects get their key when created, so a save can be written without waiting for the main
// thread, and an object never changes identity.
//
// A save is all or nothing, in memory too: when the write fails, the changes it carried are
// undone before its completion runs. Objects it would have created leave the context (they
// read as deleted and belong to no context), objects it would have deleted come back, and
// changed objects get the values the file holds again; so every find, and every list built on
// one, matches the file. Changes made after the save began are left to the saves that carry
// them. Undoing posts kManagedObjectContextDidRollBackNotification (object: the context) on the
// main thread, before the completion, so anything that keeps records of its own can re-read.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/data/DataModel.h"
#include "platform/data/ManagedObject.h"
#include "platform/data/Predicate.h"
#include "platform/data/RecordStore.h"

namespace plat {

// Posted after a failed save has undone its changes in memory (object: the context).
inline constexpr const char* kManagedObjectContextDidRollBackNotification =
    "ManagedObjectContextDidRollBackNotification";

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

    // An equality on an indexed attribute (or a to-one relation) is answered through the file's
    // index with the context's unsaved changes laid over it, also once the whole entity has been
    // read, so finding one object among many costs one indexed read, not a walk of them all.

    // Starts on the store's queue the read a find of the entity by this indexed attribute will
    // make, so a find asked for later (when a network answer arrives, say) takes rows already
    // read instead of waiting for the file. Only the next find with the same entity, key and
    // value takes them, and only while no write has been queued on the store since; any other
    // find reads the file as always. One read ahead is kept at a time.
    void readAheadByAttribute(const std::string& entityName, const std::string& key,
                              const AttributeValue& value);

    // Whether the last find could not read the file (no store, or a read error such as a
    // damaged table): its answer then holds only what the context had in memory. Tells an empty
    // list from an unreadable one.
    bool lastFindFailed() const { return lastFindFailed_; }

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

    // ---- Reading many rows without making objects ----
    //
    // For lists of any length: these read values straight from the file, after every save
    // queued so far, and keep nothing in the context. They see every change handed to a save,
    // but not the changes made since (hasUnsavedChanges says whether there are any); without a
    // file they answer nothing.

    // One row read: the object's key and the values asked for, in the order asked, as the file
    // holds them (absent, a text, or a date as seconds since 1970: toAttribute makes it a Date),
    // so that a long list is handed over without being copied value by value.
    struct ValueRow {
        std::int64_t objectID = 0;
        std::int64_t ownerID = 0;  // fetchRelatedValues: the key of the object it belongs to
        std::vector<ColumnValue> values;
    };
    struct ValueRequest {
        std::vector<std::string> keys;        // attributes to read
        Predicate predicate;                  // equalities every row meets
        std::vector<std::int64_t> objectIDs;  // when not empty: only these objects
        // Order: by this attribute, then by key, both ascending or both descending, so a
        // descending order is exactly the reverse of the ascending one. Absent values come
        // first ascending (as in findAllSortedBy) and last descending. Empty: no order.
        std::string sortKey;
        bool ascending = true;
        // Keyset paging: only the rows after the one with this sortKey value and this key.
        std::optional<std::pair<AttributeValue, std::int64_t>> after;
        std::size_t limit = 0;  // 0: every row
    };
    // nullopt when the entity or a key is unknown, there is no file, or the file cannot be read.
    std::optional<std::vector<ValueRow>> fetchValues(const std::string& entityName,
                                                     const ValueRequest& request);
    // A fetchValues read queued now and taken later, so the caller goes on with what it has
    // while the file is read (a list reading its next rows). It sees what the file holds once
    // the saves queued before it are written.
    class PendingValues {
      public:
        // Waits for the read; the rows as fetchValues gives them, or nullopt.
        std::optional<std::vector<ValueRow>> take();

      private:
        friend class ManagedObjectContext;
        std::shared_ptr<RecordStore::PendingRead> read_;
        std::size_t columnCount_ = 0;
        bool taken_ = false;
    };
    // The read of fetchValues(entityName, request), queued; request.objectIDs must be empty.
    // nullptr when fetchValues would answer nullopt before reading (unknown entity or key, no
    // file).
    std::shared_ptr<PendingValues> fetchValuesAhead(const std::string& entityName,
                                                    const ValueRequest& request);
    // The next page of a sorted, limited read: the `request.limit` rows after those of
    // `previous` (whose request had the same entity and order), queued behind it so the file
    // is read on without a pause. request.after is ignored; request.keys must hold the sort
    // key. No rows when `previous` read the last ones.
    std::shared_ptr<PendingValues> fetchValuesAheadAfter(const std::string& entityName,
                                                         const ValueRequest& request,
                                                         const PendingValues& previous);
    // The members of a to-many relation of many objects: their keys, their owners' keys and the
    // values of `keys`, in no particular order.
    std::optional<std::vector<ValueRow>> fetchRelatedValues(
        const std::string& entityName, const std::string& relationshipKey,
        const std::vector<std::int64_t>& ownerIDs, const std::vector<std::string>& keys);
    // How many objects of the entity meet the predicate.
    std::optional<std::int64_t> countForEntity(const std::string& entityName,
                                               const Predicate& predicate = {});
    // Counts the entity's objects in the file again, for a reader that found the file's kept
    // count wrong: the next countForEntity gives the number of rows stored.
    void recountEntity(const std::string& entityName);
    // Sets one attribute of many stored objects in one write, straight to the file (after the
    // queued saves) and into the objects the context holds, without marking anything changed.
    // Keys the file does not hold are skipped.
    SaveResult updateValues(const std::string& entityName, const std::string& key,
                            const std::vector<std::pair<std::int64_t, AttributeValue>>& values);
    // Whether objects of the entity have changes that no save has taken yet.
    bool hasUnsavedChanges(const std::string& entityName) const;
    // Counts every change of the entity's objects seen by this context: made by the app,
    // undone by a failed save or written by updateValues. Callers that keep something derived
    // from the entity compare it to know whether that still holds.
    std::uint64_t changeGeneration(const std::string& entityName) const;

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
    // How many failed saves have been undone in memory (tests, diagnostics).
    std::uint64_t rollbackCount() const { return rollbacks_; }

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
    void objectWillChange(ManagedObject& object);
    void objectChanged(ManagedObject& object);
    Batch collectChanges();
    void finishSave(const Batch& batch, bool ok);
    // A to-many list of one object, which a rollback may have made stale.
    struct RelatedList {
        const EntityDescription* owner;
        std::int64_t ownerId;
        int slot;
    };
    // Puts one object back as the file holds it, noting the lists it may have been in
    // (ManagedObjectContextRollback.cpp).
    void rollBack(ManagedObject& object, std::vector<RelatedList>* stale);
    // After objects were put back: those lists are read again, observers hear of it.
    void didRollBack(const std::vector<RelatedList>& stale);
    // Use off the main thread races the store's own thread: logged, and it stops Debug and
    // sanitizer builds (TV_ASSERT) naming the call that did it (the caller's own location).
    void checkThread(std::source_location call = std::source_location::current()) const;
    // The entity of a read of many rows; nullptr when unknown (logged) or there is no file.
    const EntityDescription* entityForValueRead(const std::string& entityName) const;
    // The store's query for a value read (its key list aside); false when a key is unknown.
    bool valueQuery(const EntityDescription& entity, const ValueRequest& request,
                    RecordStore::Query* query);
    // A value read queued by `queue` (given the store's query); nullptr when the request
    // cannot be made.
    std::shared_ptr<PendingValues> queueValues(
        const EntityDescription& entity, const ValueRequest& request,
        const std::function<std::shared_ptr<RecordStore::PendingRead>(RecordStore::Query)>& queue);
    // Whether a find with these conditions reads the file even when the entity is all loaded.
    bool answeredByFileIndex(const EntityDescription& entity,
                             const std::vector<Condition>& conditions) const;
    void bumpGeneration(const EntityDescription& entity) { ++generation_[&entity]; }
    // The rows of the read ahead, when it is for exactly this find (which uses it up) and still
    // current.
    std::optional<RecordStore::Result> takeReadAhead(const EntityDescription& entity,
                                                     const std::vector<Condition>& conditions,
                                                     std::vector<RecordStore::Row>* rows);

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
    std::unordered_map<const EntityDescription*, std::uint64_t> generation_;
    std::uint64_t rollbacks_ = 0;
    bool lastFindFailed_ = false;
    struct ReadAhead {
        const EntityDescription* entity = nullptr;
        int column = 0;
        ColumnValue value;
        std::weak_ptr<RecordStore> store;
        std::shared_ptr<RecordStore::PendingRead> read;
    };
    std::optional<ReadAhead> readAhead_;
};

}  // namespace plat

#pragma once
// One object of the record store: an instance of an entity of the data model with its
// attribute values (texts and dates) and its relations. Objects live in a context
// (ManagedObjectContext) on the main thread; changing one marks it for the next save. The
// entity classes of the app derive from this class and add typed accessors only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataModel.h"
#include "platform/data/StoreValue.h"

namespace plat {

class ManagedObjectContext;

class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
  public:
    ManagedObject() = default;
    virtual ~ManagedObject() = default;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return *entity_; }
    const std::string& entityName() const { return entity_->name; }
    // The object's key in its entity's table; given when the object is created.
    std::int64_t objectID() const { return id_; }
    std::shared_ptr<ManagedObjectContext> managedObjectContext() const { return context_.lock(); }

    // Not yet written to the store file.
    bool isInserted() const { return inserted_; }
    bool isDeleted() const { return deleted_; }
    // Changed since the last save began.
    bool hasChanges() const { return changeCount_ > queuedCount_; }

    // Attribute values by name. An unknown name is a programmer error: it stops Debug and
    // sanitizer builds (TV_ASSERT, naming the call, the entity and the key); elsewhere it reads
    // as absent and is not written. So is a value of the wrong kind given to a setter (a date
    // for a text attribute, a text for a date one): it stops those builds, and elsewhere is
    // logged and not written.
    AttributeValue valueForKey(std::string_view key) const;
    void setValueForKey(std::string_view key, AttributeValue value);
    std::optional<std::string> stringForKey(std::string_view key) const;
    void setStringForKey(std::string_view key, std::optional<std::string> value);
    std::optional<Date> dateForKey(std::string_view key) const;
    void setDateForKey(std::string_view key, std::optional<Date> value);

    // To-many relation: the related objects (read from the store on first use), in no
    // particular order.
    std::vector<std::shared_ptr<ManagedObject>> objectsForRelationship(std::string_view key);
    // The same without a copy; valid until the relation or the context next changes.
    const std::vector<std::shared_ptr<ManagedObject>>& relatedObjects(std::string_view key);
    void addObjectToRelationship(std::string_view key,
                                 const std::shared_ptr<ManagedObject>& object);
    void removeObjectFromRelationship(std::string_view key,
                                      const std::shared_ptr<ManagedObject>& object);
    // To-one relation.
    std::shared_ptr<ManagedObject> objectForRelationship(std::string_view key);
    void setObjectForRelationship(std::string_view key,
                                  const std::shared_ptr<ManagedObject>& object);

    // Deletes the object from its context; it leaves the store at the next save.
    void deleteEntity();

  private:
    // The key's column, or -1 (asserted on) when the entity has no such attribute.
    int attributeIndex(std::string_view key, const char* call) const;
    // The setters' one way in; `call` names the public setter in the assert's message.
    void setAttribute(std::string_view key, AttributeValue value, const char* call);
    friend class ManagedObjectContext;

    // Before a change: lets the context keep the values a failed save must put back.
    void willChange();
    void changed();
    // Column c of the object's row (-1: its key).
    ColumnValue columnValue(int column) const;
    bool columnEquals(int column, const ColumnValue& value) const;
    std::int64_t toOneKey(int slot) const;
    void setToOneKey(int slot, std::int64_t key);

    const EntityDescription* entity_ = nullptr;
    std::weak_ptr<ManagedObjectContext> context_;
    std::int64_t id_ = 0;
    // The row as the file holds it: the attributes (texts; dates as seconds since 1970), then
    // the keys of the to-one relations; NULL for absent.
    std::vector<ColumnValue> columns_;
    // nullopt until read from the store.
    std::vector<std::optional<std::vector<std::shared_ptr<ManagedObject>>>> toMany_;
    bool inserted_ = false;
    bool insertQueued_ = false;  // a save has taken the object's first write
    bool deleted_ = false;
    // Change bookkeeping: every change counts one up; a save queues the count it writes; a
    // finished write records the count the file now holds.
    std::uint64_t changeCount_ = 0;
    std::uint64_t queuedCount_ = 0;
    std::uint64_t storedCount_ = 0;
    // The row as the file holds it, kept from the first change that is not yet written until
    // the file catches up: what a failed save puts back. Never set on an object that was not
    // written yet.
    std::optional<std::vector<ColumnValue>> written_;
    // The rows that saves still in flight are writing, by the change count each queued; kept
    // only when the object changes again before such a save ends (the file then holds these
    // values if it succeeds).
    std::vector<std::pair<std::uint64_t, std::vector<ColumnValue>>> inFlight_;
};

}  // namespace plat

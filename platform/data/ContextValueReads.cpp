// The context's reads of many rows without objects, its batch update of one attribute, and the
// bookkeeping that tells callers whether what they derived from an entity still holds.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/data/ManagedObjectContext.h"

namespace plat {

using ContextValueRow = ManagedObjectContext::ValueRow;

namespace {

// Keeps IN lists well below SQLite's limit of bound parameters.
constexpr std::size_t kKeysPerRead = 2000;

// The columns of the attributes named by keys; false (logged) when one is unknown.
bool columnsOf(const EntityDescription& entity, const std::vector<std::string>& keys,
               std::vector<int>* columns) {
    // Stops at the first unknown key, with the columns found so far already pushed. Every caller
    // drops the vector on false.
    for (const auto& key : keys) {
        const int index = entity.attributeIndex(key);
        if (index < 0) {
            log::error("Record store: " + entity.name + " has no attribute " + key);
            return false;
        }
        columns->push_back(index);
    }
    return true;
}

// The row's columns are moved out, leaving the row empty. resize trims extra columns and pads
// short rows. Example: keys {a, b} read as [a, b, owner] keep [a, b].
ContextValueRow valueRow(RecordStore::Row& row, std::size_t attributeCount) {
    ContextValueRow out;
    out.objectID = row.id;
    out.values = std::move(row.columns);
    out.values.resize(attributeCount);
    return out;
}

// Rows are taken by non-const reference because each one's columns are moved out by valueRow.
std::vector<ContextValueRow> valueRows(std::vector<RecordStore::Row>& rows,
                                       std::size_t attributeCount) {
    std::vector<ContextValueRow> out;
    out.reserve(rows.size());
    for (auto& row : rows) out.push_back(valueRow(row, attributeCount));
    return out;
}

// Calls read with the keys in slices short enough for one statement each.
template <class F>
bool inSlices(const std::vector<std::int64_t>& keys, F read) {
    // Example: 4500 keys are read as slices of 2000, 2000 and 500. Reading stops at the first
    // slice whose read fails.
    for (std::size_t start = 0; start < keys.size(); start += kKeysPerRead) {
        const std::size_t end = std::min(keys.size(), start + kKeysPerRead);
        // Duplicate keys within a slice collapse in the set. The set lives only during read, so a
        // condition that points at it must not be kept past the call.
        std::unordered_set<std::int64_t> slice(keys.begin() + start, keys.begin() + end);
        if (!read(slice)) return false;
    }
    return true;
}

}  // namespace

// An unknown name is logged. With no open store the result is null without a message. A non-null
// result therefore means both entity and store_ are usable.
const EntityDescription* ManagedObjectContext::entityForValueRead(
    const std::string& entityName) const {
    checkThread();
    const EntityDescription* entity = model_->entity(entityName);
    if (!entity) log::error("Record store: no entity " + entityName);
    return store_ ? entity : nullptr;
}

// Fills the query step by step: columns, conditions, sort, limit. A false at any step leaves the
// query partly filled, and every caller then drops it. The after anchor is used only together with
// a sort key; without one it is ignored.
bool ManagedObjectContext::valueQuery(const EntityDescription& entity, const ValueRequest& request,
                                      RecordStore::Query* query) {
    std::vector<int> columns;
    if (!columnsOf(entity, request.keys, &columns)) return false;
    if (!conditionsFor(entity, request.predicate, &query->conditions)) return false;
    if (!request.sortKey.empty()) {
        const int sortColumn = entity.attributeIndex(request.sortKey);
        if (sortColumn < 0) {
            log::error("Record store: " + entity.name + " has no attribute " + request.sortKey);
            return false;
        }
        query->orderColumn = sortColumn;
        query->ascending = request.ascending;
        if (request.after) {
            query->after =
                RecordStore::Query::Anchor{toColumn(request.after->first), request.after->second};
        }
    }
    query->limit = request.limit;
    query->columns = std::move(columns);
    return true;
}

std::optional<std::vector<ContextValueRow>> ManagedObjectContext::fetchValues(
    const std::string& entityName, const ValueRequest& request) {
    const EntityDescription* entity = entityForValueRead(entityName);
    if (!entity) return std::nullopt;
    RecordStore::Query query;
    if (!valueQuery(*entity, request, &query)) return std::nullopt;

    std::vector<RecordStore::Row> rows;
    // Without a key list, one statement reads every row the conditions allow, up to the limit.
    if (request.objectIDs.empty()) {
        if (!store_->fetch(*entity, query, &rows).ok) return std::nullopt;
    } else {
        // A key list is read in slices; an order across slices is not kept, so callers that
        // ask for both get each slice in order.
        const bool ok = inSlices(request.objectIDs, [&](const auto& slice) {
            RecordStore::Query sliced = query;
            // The slice is added as one more condition, with column -1, on top of the request's
            // own. Each slice's rows append to the same rows vector.
            sliced.conditions.push_back(RecordStore::Condition{-1, {}, &slice});
            return store_->fetch(*entity, sliced, &rows).ok;
        });
        if (!ok) return std::nullopt;
    }
    // Each row is cut to the requested keys, in the order the keys were given.
    return valueRows(rows, request.keys.size());
}

// Shared by both read-ahead forms; the queue callback chooses which store call starts the read. If
// the query cannot be built, nothing is queued and the result is null.
std::shared_ptr<ManagedObjectContext::PendingValues> ManagedObjectContext::queueValues(
    const EntityDescription& entity, const ValueRequest& request,
    const std::function<std::shared_ptr<RecordStore::PendingRead>(RecordStore::Query)>& queue) {
    RecordStore::Query query;
    if (!valueQuery(entity, request, &query)) return nullptr;
    auto pending = std::make_shared<PendingValues>();
    // The key count is kept so take() trims rows the same way fetchValues does.
    pending->columnCount_ = request.keys.size();
    pending->read_ = queue(std::move(query));
    return pending;
}

std::shared_ptr<ManagedObjectContext::PendingValues> ManagedObjectContext::fetchValuesAhead(
    const std::string& entityName, const ValueRequest& request) {
    const EntityDescription* entity = entityForValueRead(entityName);
    if (!entity) return nullptr;
    // A read ahead is one statement, so the slicing that fetchValues uses for key lists has no
    // place here.
    if (!request.objectIDs.empty()) {
        log::error("Record store: a read ahead takes no key list");
        return nullptr;
    }
    return queueValues(*entity, request, [&](RecordStore::Query query) {
        return store_->fetchAhead(*entity, std::move(query));
    });
}

std::shared_ptr<ManagedObjectContext::PendingValues> ManagedObjectContext::fetchValuesAheadAfter(
    const std::string& entityName, const ValueRequest& request, const PendingValues& previous) {
    const EntityDescription* entity = entityForValueRead(entityName);
    if (!entity || !previous.read_) return nullptr;
    // Rejects a key list, an empty sort key, a missing or zero limit, and a sort key that is not
    // among the keys read. Example: keys {name}, sortKey "date" and limit 50 are refused.
    if (!request.objectIDs.empty() || request.sortKey.empty() || !request.limit ||
        std::find(request.keys.begin(), request.keys.end(), request.sortKey) ==
            request.keys.end()) {
        log::error("Record store: a following read needs a sort key it reads and a limit");
        return nullptr;
    }
    return queueValues(*entity, request, [&](RecordStore::Query query) {
        return store_->fetchAheadAfter(*entity, std::move(query), previous.read_);
    });
}

std::optional<std::vector<ContextValueRow>> ManagedObjectContext::PendingValues::take() {
    // Gives nullopt when nothing was queued, or on a second call. The first call sets taken_ even
    // when the read fails, so a failed read is never taken again.
    if (!read_ || taken_) return std::nullopt;
    std::vector<RecordStore::Row> rows;
    const bool ok = read_->take(&rows).ok;
    taken_ = true;  // taken once; the read stays for one queued after it
    if (!ok) return std::nullopt;
    return valueRows(rows, columnCount_);
}

std::optional<std::vector<ContextValueRow>> ManagedObjectContext::fetchRelatedValues(
    const std::string& entityName, const std::string& relationshipKey,
    const std::vector<std::int64_t>& ownerIDs, const std::vector<std::string>& keys) {
    checkThread();
    const EntityDescription* entity = model_->entity(entityName);
    const RelationshipDescription* relation =
        entity ? entity->relationship(relationshipKey) : nullptr;
    if (!relation || !relation->toMany) {
        log::error("Record store: " + entityName + " has no to-many relation " + relationshipKey);
        return std::nullopt;
    }
    if (!store_) return std::nullopt;
    // The related rows are rows of the destination entity. The inverse relationship's to-one
    // column holds each row's owner, and it is read as the last column. Example: keys {name, dose}
    // give the read columns [name, dose, owner].
    const EntityDescription* destination = model_->entity(relation->destination);
    const RelationshipDescription* inverse = destination->relationship(relation->inverse);
    const int ownerColumn = destination->toOneColumn(*inverse);
    std::vector<int> columns;
    if (!columnsOf(*destination, keys, &columns)) return std::nullopt;
    columns.push_back(ownerColumn);

    std::vector<RecordStore::Row> rows;
    // The threshold equals one slice. Above 2000 owners, a single read of rows that have any
    // owner, filtered here against the owner set, replaces several IN lists.
    if (ownerIDs.size() > kKeysPerRead) {
        // Most of a table: one pass over the members of any owner beats many key lists.
        RecordStore::Query query;
        query.conditions.push_back(RecordStore::Condition{ownerColumn, {}, nullptr, true});
        query.columns = columns;
        if (!store_->fetch(*destination, query, &rows).ok) return std::nullopt;
        const std::unordered_set<std::int64_t> owners(ownerIDs.begin(), ownerIDs.end());
        // Rows whose owner column holds no integer, or an owner that was not asked for, are
        // removed.
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const RecordStore::Row& row) {
                                      auto key = std::get_if<std::int64_t>(&row.columns.back());
                                      return !key || !owners.count(*key);
                                  }),
                   rows.end());
    } else {
        // With at most 2000 owners this runs as a single slice, restricted to those owners through
        // the owner column.
        const bool ok = inSlices(ownerIDs, [&](const auto& slice) {
            RecordStore::Query query;
            query.conditions.push_back(RecordStore::Condition{ownerColumn, {}, &slice});
            query.columns = columns;
            return store_->fetch(*destination, query, &rows).ok;
        });
        if (!ok) return std::nullopt;
    }
    std::vector<ContextValueRow> out;
    out.reserve(rows.size());
    for (auto& row : rows) {
        std::int64_t owner = 0;
        // A row whose owner column holds no integer keeps ownerID 0.
        if (auto key = std::get_if<std::int64_t>(&row.columns.back())) owner = *key;
        // valueRow trims to keys.size(), which drops the owner column added above.
        auto value = valueRow(row, keys.size());
        value.ownerID = owner;
        out.push_back(std::move(value));
    }
    return out;
}

std::optional<std::int64_t> ManagedObjectContext::countForEntity(const std::string& entityName,
                                                                 const Predicate& predicate) {
    const EntityDescription* entity = entityForValueRead(entityName);
    if (!entity) return std::nullopt;
    std::vector<Condition> conditions;
    // An unknown attribute in the predicate ends the count with nullopt, before the store is
    // asked.
    if (!conditionsFor(*entity, predicate, &conditions)) return std::nullopt;
    std::int64_t count = 0;
    if (!store_->count(*entity, conditions, &count).ok) return std::nullopt;
    return count;
}

void ManagedObjectContext::recountEntity(const std::string& entityName) {
    // Does nothing when the entity is unknown or no store is open.
    if (const EntityDescription* entity = entityForValueRead(entityName)) store_->recount(*entity);
}

ManagedObjectContext::SaveResult ManagedObjectContext::updateValues(
    const std::string& entityName, const std::string& key,
    const std::vector<std::pair<std::int64_t, AttributeValue>>& values) {
    checkThread();
    const EntityDescription* entity = model_->entity(entityName);
    const int column = entity ? entity->attributeIndex(key) : -1;
    if (column < 0) {
        const std::string why = "no attribute " + entityName + "." + key;
        log::error("Record store: " + why);
        return {false, why};
    }
    // An empty list returns false with no message and writes nothing. It is checked after the
    // attribute, so a bad key is still reported.
    if (values.empty()) return {false, {}};
    if (!store_) {
        log::error("Record store: cannot save: " + storeError_);
        return {false, storeError_};
    }
    // Builds one update per pair, each changing only the one column. writeAndWait receives the
    // whole list and blocks until the store returns the result.
    std::vector<RecordStore::WriteOp> ops;
    ops.reserve(values.size());
    for (const auto& [id, value] : values) {
        RecordStore::WriteOp op;
        op.kind = RecordStore::WriteOp::Kind::Update;
        op.entity = entity;
        op.id = id;
        op.updateColumns = {column};
        op.columns = {toColumn(value)};
        ops.push_back(std::move(op));
    }
    RecordStore::Result result = store_->writeAndWait(std::move(ops));
    // On failure no object here is changed and the generation stays, so held values are those from
    // before the call.
    if (!result.ok) return {false, result.error};
    // The objects held here show what the file now holds, and so do the file's values they
    // keep for undoing a failed save.
    for (const auto& [id, value] : values) {
        auto object = registered(*entity, id);
        // Ids with no object registered in this context are skipped.
        if (!object) continue;
        object->columns_[column] = toColumn(value);
        if (object->written_) (*object->written_)[column] = toColumn(value);
        for (auto& [count, columns] : object->inFlight_) columns[column] = toColumn(value);
    }
    // Bumped once per call, however many rows changed, so comparing changeGeneration before and
    // after shows the update.
    bumpGeneration(*entity);
    return {true, {}};
}

// Only objects in unsynced_ are checked; one with changes for this entity is enough.
bool ManagedObjectContext::hasUnsavedChanges(const std::string& entityName) const {
    const EntityDescription* entity = model_->entity(entityName);
    for (const auto& [raw, object] : unsynced_) {
        if (object->entity_ == entity && object->hasChanges()) return true;
    }
    return false;
}

std::uint64_t ManagedObjectContext::changeGeneration(const std::string& entityName) const {
    const EntityDescription* entity = model_->entity(entityName);
    // An entity whose generation was never bumped reads as 0, so a caller holding 0 sees any later
    // bump as a change.
    auto it = generation_.find(entity);
    return it == generation_.end() ? 0 : it->second;
}

}  // namespace plat

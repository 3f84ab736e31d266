#pragma once
// The record store file: one SQLite database (WAL journal) with a table per entity of the data
// model. All file work runs on the store's own serial background queue; reads are waited for,
// writes can be queued. The main thread reaches the store only through ManagedObjectContext.
//
// Opening checks the file before changing anything: a file that is not a readable SQLite
// database, or a store written by a newer data model, is refused with a clear reason and left
// exactly as it was. A store of an older model version is brought up to the current one (new
// tables, columns and indexes are added); the version lives in the file's user_version.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/DispatchQueue.h"
#include "platform/data/DataModel.h"
#include "platform/data/StoreValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

class ManagedObjectContext;

class RecordStore {
  public:
    // ---- The app's default store (one per process) ----

    // Opens the store file `name` in the app data folder (Settings::shared().appDataDir()) with
    // the bundle's data model "DataModel.json", and makes a new default context over it. On
    // failure the reason is returned in *error and logged; the default context then works
    // without a file (finds see only unsaved objects, every save fails with that reason).
    static bool setupWithStoreNamed(const std::string& name, std::string* error = nullptr);
    // The same with a store file path and a model of the caller's (tests).
    static bool setupWithStoreAtPath(const std::string& path,
                                     std::shared_ptr<const DataModel> model,
                                     std::string* error = nullptr);
    // Waits for queued writes, closes the file and drops the default context.
    static void cleanUp();
    // The default store, or nullptr when none is open.
    static std::shared_ptr<RecordStore> defaultStore();

    // ---- One store file ----

    // Opens (creating when absent) the store file at `path`; nullptr with the reason in *error.
    static std::shared_ptr<RecordStore> open(const std::string& path,
                                             std::shared_ptr<const DataModel> model,
                                             std::string* error = nullptr);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    const std::string& path() const { return path_; }
    const DataModel& model() const { return *model_; }
    std::shared_ptr<const DataModel> modelPtr() const { return model_; }
    // The schema version found in the file when it was opened (0 for a new file).
    int openedVersion() const { return openedVersion_; }

    // One change of a save: write the whole row of an object, or delete it. Insert is the first
    // write of a new object and fails rather than replace a row that already has its key;
    // Upsert writes an object whose row exists or is on its way. Update sets some columns of a
    // row that exists (nothing when it does not).
    struct WriteOp {
        enum class Kind { Insert, Upsert, Delete, Update };
        Kind kind = Kind::Upsert;
        const EntityDescription* entity = nullptr;
        std::int64_t id = 0;
        // Insert, Upsert: one per column of the entity. Update: one per column of updateColumns.
        std::vector<ColumnValue> columns;
        std::vector<int> updateColumns;  // Update: the columns set
    };
    // A condition of a read: column equals value (NULL equals NULL), column is one of ids, or
    // column is not NULL.
    // Column -1 is the key.
    struct Condition {
        int column = 0;
        ColumnValue value;
        const std::unordered_set<std::int64_t>* ids = nullptr;  // when set: column IN ids
        bool notNull = false;                                   // when set: column IS NOT NULL
    };
    // A read of many rows: conditions, an order, a page of it and the columns wanted.
    struct Query {
        std::vector<Condition> conditions;
        // Sorted by this column (-1: the key), then by the key in the same direction. Absent
        // values (NULL) come first ascending and last descending, as in the context's sorted
        // finds. No order when not set.
        std::optional<int> orderColumn;
        bool ascending = true;
        // Keyset paging: only the rows that come after this one (its value of the order column
        // and its key) in the order. Needs orderColumn.
        struct Anchor {
            ColumnValue value;
            std::int64_t id = 0;
        };
        std::optional<Anchor> after;
        std::size_t limit = 0;  // 0: every row
        // The columns read into Row::columns, in this order; not set: every column.
        std::optional<std::vector<int>> columns;
    };
    struct Row {
        std::int64_t id = 0;
        std::vector<ColumnValue> columns;
    };
    struct Result {
        bool ok = true;
        std::string error;
    };

    // Queues a write of all ops in one transaction (all or nothing); done runs on the store's
    // queue afterwards.
    void writeAsync(std::vector<WriteOp> ops, std::function<void(Result)> done);
    // Runs fn on the store's queue after everything queued before it.
    void afterQueued(std::function<void()> fn);
    // Writes and waits. Never call from the store's queue.
    Result writeAndWait(std::vector<WriteOp> ops);
    // Reads the rows of an entity matching every condition, after every queued write.
    Result fetch(const EntityDescription& entity, const std::vector<Condition>& conditions,
                 std::vector<Row>* rows);
    // The same with an order, a page and a choice of columns (appended to *rows).
    Result fetch(const EntityDescription& entity, const Query& query, std::vector<Row>* rows);
    // The number of rows matching every condition, after every queued write.
    Result count(const EntityDescription& entity, const std::vector<Condition>& conditions,
                 std::int64_t* count);
    // The highest key in use by the entity's table.
    std::int64_t maxId(const EntityDescription& entity);
    // Waits until every queued write has finished.
    void waitIdle();

  private:
    RecordStore(std::string path, std::shared_ptr<const DataModel> model);
    bool openFile(std::string* error);
    bool bringSchemaUpToDate(int fileVersion, std::string* error);
    bool exec(const std::string& sql, std::string* error);
    std::string sqliteError(const std::string& what) const;
    sqlite3_stmt* cached(const std::string& sql, std::string* error);
    Result writeNow(const std::vector<WriteOp>& ops);
    Result fetchNow(const EntityDescription& entity, const Query& query, std::vector<Row>* rows);
    Result countNow(const EntityDescription& entity, const std::vector<Condition>& conditions,
                    std::int64_t* count);
    // Runs a prepared read (cached unless `own`), appending its rows of `columns`.
    Result readRows(const EntityDescription& entity, const std::string& sql,
                    const std::vector<ColumnValue>& binds, bool own,
                    const std::vector<int>& columns, std::vector<Row>* rows);

    std::string path_;
    std::shared_ptr<const DataModel> model_;
    sqlite3* db_ = nullptr;
    int openedVersion_ = 0;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    DispatchQueue queue_;
};

}  // namespace plat

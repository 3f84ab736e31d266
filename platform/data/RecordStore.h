#pragma once
// The record store file: one SQLite database (WAL journal) with a table per entity of the data
// model. All file work runs on the store's own serial background queue; reads are waited for,
// writes can be queued. The main thread reaches the store only through ManagedObjectContext.
//
// Opening checks the file before changing anything: a file that is not a readable SQLite
// database, or a store written by a newer data model, is refused with a clear reason and left
// exactly as it was. A store of an older model version is brought up to the current one (new
// tables, columns and indexes are added); the version lives in the file's user_version.
// Each table's row count is kept in the file ("Z_ROWCOUNT", by entity name) by triggers that
// SQLite runs on every insert, replacement and delete, whoever writes; a count of a whole table
// is then one row's read instead of a walk of the table (counted once for a file without it or
// with an older build's triggers). A count a read finds wrong is counted again (recount).
//
// A file that can be read but not written (a read-only folder or file, a disk too full to make
// the journal's index) is opened for reading only: the records show, saves fail at once with the
// reason. A file found damaged, at opening or later by any read or write, is never written again
// by this store (not even by the checkpoint at closing), so it can be set aside as it is. Every
// such finding is kept as the store's condition and told to the app's problem handler.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/DispatchQueue.h"
#include "platform/data/DataModel.h"
#include "platform/data/StoreCondition.h"
#include "platform/data/StoreValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

class ManagedObjectContext;

class RecordStore {
  public:
    // ---- The app's default store (one per process) ----

    // Opens the store file `name` in the app data folder (Settings::shared().appDataDir()) with
    // the bundle's data model "DataModel.json", and makes a new default context over it. True
    // when the store can be read and written. Otherwise the reason is returned in *error and
    // logged, and defaultCondition() says what happened: the default context then works on a
    // store opened for reading only, or without a file (finds see only unsaved objects); either
    // way every save fails with that reason.
    static bool setupWithStoreNamed(const std::string& name, std::string* error = nullptr);
    // The same with a store file path and a model of the caller's (tests).
    static bool setupWithStoreAtPath(const std::string& path,
                                     std::shared_ptr<const DataModel> model,
                                     std::string* error = nullptr);
    // Waits for queued writes, closes the file and drops the default context.
    static void cleanUp();
    // The default store, or nullptr when none is open.
    static std::shared_ptr<RecordStore> defaultStore();
    // The default store's condition: how the last set-up went, or what the open store has met
    // since.
    static StoreCondition defaultCondition();

    // Moves a damaged default store file (and its journal files) aside, untouched, under a name
    // with the date and time ("MyDatabase-damaged-20260301-120000.sqlite"), and starts a new,
    // empty store with a new default context in its place. The old context can no longer write
    // anything. On success *keptAs is the file name it was kept under; on failure the store
    // stays as it was and *error says why.
    static bool setAsideDamagedStore(std::string* keptAs, std::string* error);

    // Receives, on the main thread, every problem a store meets while the app runs: damage found
    // by a read or a write (once, then again on every refused save), and the first save that
    // failed for a full disk or a folder that may not be written. Empty: nobody is told.
    using ProblemHandler = std::function<void(const StoreProblem&)>;
    static void setProblemHandler(ProblemHandler handler);

    // ---- One store file ----

    // Opens (creating when absent, readable by the owner only) the store file at `path`. A store
    // that can only be read is returned too; nullptr when it cannot be opened at all. *condition
    // says which, and why; *error gets the reason whenever the store is not ready.
    static std::shared_ptr<RecordStore> open(const std::string& path,
                                             std::shared_ptr<const DataModel> model,
                                             std::string* error = nullptr,
                                             StoreCondition* condition = nullptr);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    const std::string& path() const { return path_; }
    const DataModel& model() const { return *model_; }
    std::shared_ptr<const DataModel> modelPtr() const { return model_; }
    // The schema version found in the file when it was opened (0 for a new file).
    int openedVersion() const { return openedVersion_; }
    // Ready, or what keeps the store from being written.
    StoreCondition condition() const;
    bool writable() const { return writable_; }
    // Waits for queued work and closes the file; later reads and writes fail.
    void close();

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
    // A read queued behind everything queued before it, whose rows are taken when wanted: a
    // reader goes on with the rows it has while the next ones are read.
    class PendingRead {
      public:
        // Waits for the read to finish; its rows replace *rows.
        Result take(std::vector<Row>* rows);

      private:
        friend class RecordStore;
        std::uint64_t writesBefore_ = 0;  // writes queued on the store when it was queued
        std::mutex mutex_;
        std::condition_variable finished_;
        bool done_ = false;
        Result result_;
        std::vector<Row> rows_;
        // Where a read queued after this one in the same order starts: after its last row.
        // Nothing when it failed, could not tell (its order column not read), or read every row
        // left (fewer than its limit: readTheRest_).
        std::optional<Query::Anchor> continueAfter_;
        bool readTheRest_ = false;
    };
    // The read fetch(entity, query, ...) makes, queued. The query's conditions hold no key lists
    // (they are not kept).
    std::shared_ptr<PendingRead> fetchAhead(const EntityDescription& entity, Query query);
    // The next page of an ordered read (query.orderColumn set, a limit, the order column among
    // its columns): the rows after those `previous` reads, queued behind it. The store goes on
    // from one to the other without waiting for its reader, so a reader keeping two pages
    // queued never leaves the store idle. Reads no rows when `previous` read the last ones;
    // fails when `previous` failed or cannot be continued. query.after is ignored.
    std::shared_ptr<PendingRead> fetchAheadAfter(const EntityDescription& entity, Query query,
                                                 std::shared_ptr<PendingRead> previous);
    // Whether no write has been queued since the read was: its rows are then what a read
    // queued now would give.
    bool missesNoWrite(const PendingRead& read) const {
        return read.writesBefore_ == writesQueued_.load();
    }
    // The number of rows matching every condition, after every queued write.
    Result count(const EntityDescription& entity, const std::vector<Condition>& conditions,
                 std::int64_t* count);
    // Counts the entity's rows again and keeps that count in the file, after every queued
    // write: for a reader that found the kept count wrong (a writer the triggers cannot follow).
    // When the count cannot be kept, later counts of the entity count its rows.
    Result recount(const EntityDescription& entity);
    // The highest key in use by the entity's table.
    std::int64_t maxId(const EntityDescription& entity);
    // Waits until every queued write has finished.
    void waitIdle();

    // Tells the problem handler (on the main thread), if there is one.
    static void report(const StoreProblem& problem);

  private:
    RecordStore(std::string path, std::shared_ptr<const DataModel> model);
    bool openFile(StoreCondition* condition);
    bool openConnection(const std::string& name, int flags, std::string* error);
    bool readHeader(int* version, std::set<std::string>* tables, std::string* error);
    bool openForReadingOnly(StoreCondition* condition);
    void closeConnection();
    StoreCondition::Kind kindOfLastError() const;
    bool hasRoom() const;
    std::string cannotWriteBecause(StoreCondition::Kind kind) const;
    void noteFailure(bool duringSave, const std::string& error);
    void noteSuccessfulWrite();
    bool bringSchemaUpToDate(int fileVersion, std::string* error);
    bool exec(const std::string& sql, std::string* error);
    // The same for a statement run on every write (BEGIN, COMMIT), kept prepared.
    bool execKept(const std::string& sql, std::string* error);
    std::string sqliteError(const std::string& what) const;
    sqlite3_stmt* cached(const std::string& sql, std::string* error);
    Result writeNow(const std::vector<WriteOp>& ops);
    // The statement text of a write (StoreWriteSql.cpp).
    const std::string& writeSql(const WriteOp& op);
    Result fetchNow(const EntityDescription& entity, const Query& query, std::vector<Row>* rows);
    // On the queue: reads a queued read's rows and hands them over.
    void runAhead(const EntityDescription& entity, const Query& query, PendingRead& pending);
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
    bool rowCounts_ = false;           // the file keeps its tables' row counts
    std::set<std::string> uncounted_;  // entities whose kept count could not be put right
    std::atomic<bool> writable_{true};
    std::atomic<std::uint64_t> writesQueued_{0};
    mutable std::mutex conditionMutex_;
    StoreCondition condition_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    // Insert, upsert and delete texts by entity of the store's model, made once; the text of
    // anything else (an update, an entity of another model) is made each time, in oneOffSql_.
    std::map<std::pair<const EntityDescription*, WriteOp::Kind>, std::string> writeSql_;
    std::string oneOffSql_;
    DispatchQueue queue_;
};

}  // namespace plat

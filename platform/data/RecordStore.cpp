// RecordStore: one SQLite file of the app's records, written and read on a serial queue of its
// own, so no SQLite call ever runs on the main thread.
//
// [SECTION] Map of this file (and of the store's other files)
//   Opening ........... open -> openFile (the file made 0600, header read, WAL, schema brought up
//                       to the model: bringSchemaUpToDate) or openForReadingOnly; the condition
//                       it found (condition, cannotWriteBecause)
//   Errors ............ sqliteError, exec / execKept, kindOfLastError, hasRoom (a full disk)
//   Writing ........... writeNow (one transaction per save, cached statements), noteFailure /
//                       noteSuccessfulWrite (the condition and the problem handler);
//                       writeAsync / writeAndWait / afterQueued (onto the queue)
//   Reading ........... fetch (queue_.sync), fetchAhead / fetchAheadAfter -> runAhead (a read
//                       queued now, taken later: PendingRead), count, maxId, waitIdle
//   StoreQuery.cpp .... fetchNow and the SELECT texts: conditions, order, pages, counts
//   StoreWriteSql.cpp . writeSql: the INSERT/UPDATE/DELETE texts, made once per entity
//   StoreSql.h ........ quoting of model names, binding and reading column values
//   DefaultStack.cpp .. the app's default store and context, setting a damaged file aside
//
// [SECTION] Call flow
//   a save: ManagedObjectContext::saveWithCompletion (main thread) -> collectChanges
//     -> writeAsync(ops): writesQueued_ + 1, the queue runs writeNow
//          BEGIN IMMEDIATE -> one cached statement per op (writeSql) -> COMMIT, or ROLLBACK
//          and noteFailure (DiskFull / Damaged told once to the problem handler)
//     -> the completion, posted back to the main run loop by the context (finishSave)
//   a find: ManagedObjectContext::find -> fetch -> queue_.sync(fetchNow) -> rows
//   a read ahead (the history's pages, a find about to be asked):
//     fetchAhead -> PendingRead (writesBefore_ noted) -> the queue runs runAhead
//     -> the caller's take() waits for it; missesNoWrite tells whether a write came between
//     fetchAheadAfter: the next page after `previous`, from its last row (continueAfter_)
//
#include "platform/data/RecordStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"
#include "platform/data/StoreSql.h"

namespace plat {

using store_sql::bindValue;
using store_sql::literal;
using store_sql::quoted;
using store_sql::StatementUse;

namespace {

const char* columnType(const EntityDescription& entity, int column) {
    if (column < static_cast<int>(entity.attributes.size())) {
        return entity.attributes[column].type == AttributeType::String ? "TEXT" : "REAL";
    }
    return "INTEGER";
}

// The triggers that keep a table's row count in "Z_ROWCOUNT", by name, with the statement that
// makes each (as SQLite keeps it). Each inserted row adds one and each deleted row takes one
// off, but SQLite runs a row's insert triggers before it knows whether the row goes in: an
// INSERT OR IGNORE, an upsert or a failed INSERT OR FAIL of a key in use runs them and inserts
// nothing, and an INSERT OR REPLACE of a key in use removes the old row without delete triggers
// (unless recursive_triggers is on). So the count is changed only after the fact: before an
// insert, the key is noted in "Z_REPLACING" when a row already has it; after the insert, a key
// so noted replaced a row and the count stays (a replacement whose delete triggers ran has
// taken the note away with its one off). An insert that did not happen changes nothing.
std::vector<std::pair<std::string, std::string>> countTriggers(const std::string& entity) {
    const std::string table = quoted(entity), name = literal(entity);
    const std::string forget = "DELETE FROM \"Z_REPLACING\" WHERE \"Z_ENT\" = " + name + "; ";
    return {
        {entity + "_Z_replaced", "CREATE TRIGGER " + quoted(entity + "_Z_replaced") +
                                     " BEFORE INSERT ON " + table + " BEGIN " + forget +
                                     "INSERT INTO \"Z_REPLACING\" SELECT " + name +
                                     ", NEW.\"Z_PK\" WHERE EXISTS (SELECT 1 FROM " + table +
                                     " WHERE \"Z_PK\" = NEW.\"Z_PK\"); END"},
        {entity + "_Z_inserted",
         "CREATE TRIGGER " + quoted(entity + "_Z_inserted") + " AFTER INSERT ON " + table +
             " BEGIN UPDATE \"Z_ROWCOUNT\" SET \"Z_COUNT\" = \"Z_COUNT\" + 1 WHERE \"Z_ENT\" = " +
             name + " AND NOT EXISTS (SELECT 1 FROM \"Z_REPLACING\" WHERE \"Z_ENT\" = " + name +
             " AND \"Z_PK\" = NEW.\"Z_PK\"); " + forget + "END"},
        {entity + "_Z_deleted",
         "CREATE TRIGGER " + quoted(entity + "_Z_deleted") + " AFTER DELETE ON " + table +
             " BEGIN UPDATE \"Z_ROWCOUNT\" SET \"Z_COUNT\" = \"Z_COUNT\" - 1 WHERE \"Z_ENT\" = " +
             name + "; " + forget + "END"},
    };
}

}  // namespace

RecordStore::RecordStore(std::string path, std::shared_ptr<const DataModel> model)
    : path_(std::move(path)), model_(std::move(model)), queue_("com.tarvio.recordstore", true) {}

RecordStore::~RecordStore() {
    close();
}

void RecordStore::close() {
    queue_.sync([this] { closeConnection(); });
    writable_ = false;
}

void RecordStore::closeConnection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

StoreCondition RecordStore::condition() const {
    std::lock_guard<std::mutex> lock(conditionMutex_);
    return condition_;
}

std::shared_ptr<RecordStore> RecordStore::open(const std::string& path,
                                               std::shared_ptr<const DataModel> model,
                                               std::string* error, StoreCondition* condition) {
    StoreCondition found;
    std::shared_ptr<RecordStore> store;
    if (!model) {
        found = {StoreCondition::Kind::Unavailable, false, "no data model"};
    } else {
        store.reset(new RecordStore(path, std::move(model)));
        bool ok = false;
        store->queue_.sync([&] { ok = store->openFile(&found); });
        if (!ok) store.reset();
    }
    if (!found.ready()) {
        found.reason = "Cannot " + std::string(found.readable ? "write" : "open") +
                       " the record store \"" + path + "\": " + found.reason;
        if (error) *error = found.reason;
    }
    if (store) {
        store->writable_ = found.ready();
        std::lock_guard<std::mutex> lock(store->conditionMutex_);
        store->condition_ = found;
    }
    if (condition) *condition = found;
    return store;
}

std::string RecordStore::sqliteError(const std::string& what) const {
    if (!db_) return what;
    return strformat("%s: %s (SQLite error %d)", what.c_str(), sqlite3_errmsg(db_),
                     sqlite3_extended_errcode(db_));
}

bool RecordStore::exec(const std::string& sql, std::string* error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error) {
            *error = strformat("%s (SQLite error %d)", message ? message : sqlite3_errstr(rc),
                               sqlite3_extended_errcode(db_));
        }
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool RecordStore::execKept(const std::string& sql, std::string* error) {
    sqlite3_stmt* stmt = cached(sql, error);
    if (!stmt) return false;
    StatementUse use{stmt};
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    if (error) {
        *error =
            strformat("%s (SQLite error %d)", sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
    }
    return false;
}

StoreCondition::Kind RecordStore::kindOfLastError() const {
    using Kind = StoreCondition::Kind;
    if (!db_) return Kind::Unavailable;
    const int code = sqlite3_extended_errcode(db_);
    const int sys = sqlite3_system_errno(db_);
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Kind::Damaged;
        case SQLITE_FULL:
            return Kind::DiskFull;
        case SQLITE_READONLY:
            return Kind::ReadOnly;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            if (file::isNoSpace(sys)) return Kind::DiskFull;
            // SQLite reads errno late, when other calls may have changed it: a write that
            // failed where there is no room failed for want of room.
            if ((code & 0xff) == SQLITE_IOERR && !hasRoom()) return Kind::DiskFull;
            if (sys == EACCES || sys == EPERM || sys == EROFS) return Kind::ReadOnly;
            return Kind::Unavailable;
        default:
            return Kind::Unavailable;
    }
}

bool RecordStore::hasRoom() const {
    namespace fs = std::filesystem;
    // Room for a few pages more, on the disk and within the process's file size limit.
    constexpr std::uintmax_t kMargin = 1 << 20;
    const fs::path file(path_);
    const std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
    struct statvfs disk {};
    if (::statvfs(dir.c_str(), &disk) == 0 &&
        static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize < kMargin) {
        return false;
    }
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(path_ + suffix, ec);
            if ((ec ? 0 : size) + kMargin > limit.rlim_cur) return false;
        }
    }
    return true;
}

bool RecordStore::openConnection(const std::string& name, int flags, std::string* error) {
    closeConnection();
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *error = strformat("the file cannot be opened: %s (SQLite error %d)",
                           db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc), rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    return true;
}

// Reads the schema version and the table names, writing nothing.
bool RecordStore::readHeader(int* version, std::set<std::string>* tables, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) *version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) {
        *error = sqliteError("the file is not a readable record store");
        return false;
    }
    stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt,
                            nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(stmt)) != SQLITE_ROW) break;
        tables->insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        *error = sqliteError("the file's schema cannot be read");
        return false;
    }
    return true;
}

std::string RecordStore::cannotWriteBecause(StoreCondition::Kind kind) const {
    return sqliteError(kind == StoreCondition::Kind::DiskFull
                           ? "there is no room on the disk"
                           : "the folder or the file may not be written");
}

bool RecordStore::openFile(StoreCondition* condition) {
    namespace fs = std::filesystem;
    using Kind = StoreCondition::Kind;
    std::error_code ec;
    fs::path file(path_);
    const bool existed = fs::exists(file, ec);
    auto refuse = [&](Kind kind, const std::string& why) {
        *condition = {kind, false, why + "; the file was left untouched."};
        closeConnection();
        return false;
    };
    if (existed && !fs::is_regular_file(file, ec)) {
        return refuse(Kind::Unavailable, "the path exists but is not a file");
    }
    if (!existed) {
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        // Made here rather than by SQLite, so the file (and the journal files, which take its
        // mode) are the user's alone from the start.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
        } else if (errno != EEXIST) {
            const int code = errno;
            const Kind kind = file::isNoSpace(code) ? Kind::DiskFull
                              : code == EACCES || code == EROFS || code == EPERM
                                  ? Kind::ReadOnly
                                  : Kind::Unavailable;
            return refuse(kind, strformat("the file cannot be made: %s", std::strerror(code)));
        }
    }

    std::string why;
    if (!openConnection(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &why)) {
        return refuse(Kind::Unavailable, why);
    }
    // Read before writing anything: a damaged or foreign file must stay exactly as it is.
    int version = 0;
    std::set<std::string> tables;
    if (!readHeader(&version, &tables, &why)) {
        const Kind kind = kindOfLastError();
        if (kind == Kind::ReadOnly || kind == Kind::DiskFull) {
            // Typically the journal's index cannot be made beside the file.
            *condition = {kind, true, cannotWriteBecause(kind)};
            return openForReadingOnly(condition);
        }
        return refuse(kind == Kind::Damaged ? Kind::Damaged : Kind::Unavailable, why);
    }
    if (version > model_->version()) {
        return refuse(Kind::NewerModel,
                      strformat("the store was written by a newer data model (version %d, this "
                                "app knows %d)",
                                version, model_->version()));
    }
    if (version == 0 && !tables.empty()) {
        return refuse(Kind::Damaged,
                      "the file is an SQLite database but not a record store of this app");
    }
    openedVersion_ = version;

    if (sqlite3_db_readonly(db_, "main") == 1) {
        // SQLite fell back to reading only: the file itself may not be written.
        if (version != model_->version()) {
            return refuse(Kind::ReadOnly,
                          "the file may not be written, and its older layout cannot be updated");
        }
        *condition = {Kind::ReadOnly, true, "the file may not be written"};
        return true;
    }

    // Writing starts here; a full disk or a folder that may not be written shows now at the
    // latest, and the records are then opened for reading only.
    auto cannotWrite = [&](const std::string& what) {
        Kind kind = kindOfLastError();
        // A failed schema update has been rolled back, which clears SQLite's error: the disk
        // or the process's file size limit still tells a write that failed for want of room.
        if (kind == Kind::Unavailable && !hasRoom()) kind = Kind::DiskFull;
        if (kind == Kind::ReadOnly || kind == Kind::DiskFull) {
            *condition = {kind, true, cannotWriteBecause(kind)};
            return openForReadingOnly(condition);
        }
        return refuse(kind == Kind::Damaged ? Kind::Damaged : Kind::Unavailable, what);
    };
    // WAL journal: readers never wait for the writer, and a commit is one append.
    {
        sqlite3_stmt* stmt = nullptr;
        std::string mode;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        if (mode != "wal")
            return cannotWrite(sqliteError("the file cannot use a write-ahead journal"));
    }
    // Commits survive a crash of the app; only a power loss may drop the last few.
    if (!exec("PRAGMA synchronous=NORMAL", &why)) return cannotWrite(why);
    if (!bringSchemaUpToDate(version, &why)) return cannotWrite(why);
    *condition = {};
    return true;
}

// Opens the file again for reading only, after writing turned out impossible. Without a journal
// to read, SQLite is told the file will not change (no journal index is needed then); a journal
// that still holds commits can only be read through its index, so it must be openable.
bool RecordStore::openForReadingOnly(StoreCondition* condition) {
    namespace fs = std::filesystem;
    const StoreCondition::Kind kind = condition->kind;
    const std::string why = condition->reason;
    auto refuse = [&](const std::string& more) {
        *condition = {kind, false, why + "; " + more + "; the file was left untouched."};
        closeConnection();
        return false;
    };
    std::error_code ec;
    const auto walSize = fs::file_size(path_ + "-wal", ec);
    const bool journalHoldsCommits = !ec && walSize > 0;
    std::string name = path_;
    int flags = SQLITE_OPEN_READONLY;
    if (!journalHoldsCommits) {
        std::string uri = "file:";
        for (char c : path_) {
            if (c == '%' || c == '?' || c == '#') {
                uri += strformat("%%%02X", static_cast<unsigned char>(c));
            } else {
                uri += c;
            }
        }
        name = uri + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    std::string more;
    if (!openConnection(name, flags, &more)) return refuse(more);
    int version = 0;
    std::set<std::string> tables;
    if (!readHeader(&version, &tables, &more)) return refuse(more);
    if (version != model_->version()) return refuse("nothing readable of this app's layout");
    openedVersion_ = version;
    *condition = {kind, true, why};
    return true;
}

bool RecordStore::bringSchemaUpToDate(int fileVersion, std::string* error) {
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    auto rollback = [&] {
        exec("ROLLBACK", nullptr);
        return false;
    };
    for (const auto& entity : model_->entities()) {
        std::string sql =
            "CREATE TABLE IF NOT EXISTS " + quoted(entity.name) + " (\"Z_PK\" INTEGER PRIMARY KEY";
        for (int c = 0; c < entity.columnCount(); ++c) {
            sql += ", " + quoted(entity.columnName(c)) + " " + columnType(entity, c);
        }
        sql += ")";
        if (!exec(sql, error)) return rollback();

        // A table of an older model lacks the columns added since.
        std::set<std::string> present;
        sqlite3_stmt* stmt = nullptr;
        std::string info = "PRAGMA table_info(" + quoted(entity.name) + ")";
        int rc = sqlite3_prepare_v2(db_, info.c_str(), -1, &stmt, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            if ((rc = sqlite3_step(stmt)) != SQLITE_ROW) break;
            present.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            if (error) *error = sqliteError("cannot read table " + entity.name);
            return rollback();
        }
        for (int c = 0; c < entity.columnCount(); ++c) {
            if (present.count(entity.columnName(c))) continue;
            if (!exec("ALTER TABLE " + quoted(entity.name) + " ADD COLUMN " +
                          quoted(entity.columnName(c)) + " " + columnType(entity, c),
                      error)) {
                return rollback();
            }
        }
        for (int c = 0; c < entity.columnCount(); ++c) {
            bool indexed =
                c >= static_cast<int>(entity.attributes.size()) || entity.attributes[c].indexed;
            if (!indexed) continue;
            const std::string column = entity.columnName(c);
            if (!exec("CREATE INDEX IF NOT EXISTS " + quoted(entity.name + "_" + column) + " ON " +
                          quoted(entity.name) + " (" + quoted(column) + ")",
                      error)) {
                return rollback();
            }
        }
    }
    // The first column of the first row as text ("" when no row).
    auto text = [&](const std::string& sql, std::string* out, std::string* why) {
        out->clear();
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (const auto* t = sqlite3_column_text(stmt, 0))
                *out = reinterpret_cast<const char*>(t);
        }
        sqlite3_finalize(stmt);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
        if (why) *why = sqliteError("cannot read the row counts");
        return false;
    };
    // The tables' row counts, kept by the file itself, exact for every insert, replacement,
    // upsert and delete whoever runs it (countTriggers). A file whose triggers are not these
    // (none yet, or those of an older build, which miscounted some statements of other
    // programs) gets these and its tables counted once.
    if (!exec("CREATE TABLE IF NOT EXISTS \"Z_ROWCOUNT\" (\"Z_ENT\" TEXT PRIMARY KEY, "
              "\"Z_COUNT\" INTEGER NOT NULL)",
              error) ||
        !exec("CREATE TABLE IF NOT EXISTS \"Z_REPLACING\" (\"Z_ENT\" TEXT PRIMARY KEY, "
              "\"Z_PK\" INTEGER)",
              error))
        return rollback();
    for (const auto& entity : model_->entities()) {
        const auto triggers = countTriggers(entity.name);
        bool current = true;
        for (const auto& [name, sql] : triggers) {
            std::string stored;
            if (!text("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = " +
                          literal(name),
                      &stored, error))
                return rollback();
            current = current && stored == sql;
        }
        std::string kept;
        if (!text(
                "SELECT \"Z_COUNT\" FROM \"Z_ROWCOUNT\" WHERE \"Z_ENT\" = " + literal(entity.name),
                &kept, error))
            return rollback();
        if (current && !kept.empty()) continue;
        for (const auto& [name, sql] : triggers) {
            if (!exec("DROP TRIGGER IF EXISTS " + quoted(name), error) || !exec(sql, error))
                return rollback();
        }
        // Counted by a count of its own: SQLite answers that from the smallest index, where a
        // count inside another statement walks the table.
        std::string rows;
        if (!text("SELECT COUNT(*) FROM " + quoted(entity.name), &rows, error) || rows.empty() ||
            !exec("INSERT OR REPLACE INTO \"Z_ROWCOUNT\" VALUES (" + literal(entity.name) + ", " +
                      rows + ")",
                  error))
            return rollback();
    }
    rowCounts_ = true;
    if (fileVersion != model_->version() &&
        !exec(strformat("PRAGMA user_version = %d", model_->version()), error)) {
        return rollback();
    }
    if (!exec("COMMIT", error)) return rollback();
    return true;
}

sqlite3_stmt* RecordStore::cached(const std::string& sql, std::string* error) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = sqliteError("cannot prepare a statement");
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

RecordStore::Result RecordStore::writeNow(const std::vector<WriteOp>& ops) {
    Result result;
    if (!db_) return {false, "the record store is closed"};
    if (!writable_) {
        // A damaged file is never written again; each refused save is told, as the way out.
        const StoreCondition now = condition();
        if (now.kind == StoreCondition::Kind::Damaged) report({now, true});
        return {false, now.reason.empty() ? "the record store cannot be written" : now.reason};
    }
    if (!execKept("BEGIN IMMEDIATE", &result.error)) {
        result.ok = false;
        result.error = "cannot start writing the record store: " + result.error;
        noteFailure(true, result.error);
        return result;
    }
    for (const auto& op : ops) {
        const EntityDescription& entity = *op.entity;
        const std::string& sql = writeSql(op);
        sqlite3_stmt* stmt = cached(sql, &result.error);
        if (!stmt) {
            result.ok = false;
            break;
        }
        StatementUse use{stmt};
        int rc = sqlite3_bind_int64(stmt, 1, op.id);
        if (op.kind == WriteOp::Kind::Update) {
            for (std::size_t i = 0; rc == SQLITE_OK && i < op.updateColumns.size(); ++i) {
                rc = bindValue(stmt, static_cast<int>(i) + 2,
                               i < op.columns.size() ? op.columns[i] : ColumnValue{});
            }
        } else if (op.kind != WriteOp::Kind::Delete) {
            for (int c = 0; rc == SQLITE_OK && c < entity.columnCount(); ++c) {
                rc = bindValue(
                    stmt, c + 2,
                    c < static_cast<int>(op.columns.size()) ? op.columns[c] : ColumnValue{});
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            result.ok = false;
            result.error = sqliteError("cannot write " + entity.name);
            break;
        }
    }
    if (result.ok && !execKept("COMMIT", &result.error)) {
        result.ok = false;
        result.error = "cannot commit to the record store: " + result.error;
    }
    if (!result.ok) {
        noteFailure(true, result.error);
        exec("ROLLBACK", nullptr);
    } else {
        noteSuccessfulWrite();
    }
    return result;
}

void RecordStore::noteFailure(bool duringSave, const std::string& error) {
    using Kind = StoreCondition::Kind;
    const Kind kind = kindOfLastError();
    StoreProblem problem;
    problem.duringSave = duringSave;
    {
        std::lock_guard<std::mutex> lock(conditionMutex_);
        if (kind == Kind::Damaged) {
            if (condition_.kind == Kind::Damaged) return;
            // From here on the file is only read: writing into a damaged file spreads the
            // damage, and the file must stay as it is to be set aside. Closing must not copy
            // the journal into it either.
            writable_ = false;
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            condition_ = {Kind::Damaged, true,
                          "The record store \"" + path_ + "\" is damaged: " + error};
        } else if (duringSave && (kind == Kind::DiskFull || kind == Kind::ReadOnly)) {
            if (condition_.kind == kind) return;  // told already
            condition_ = {kind, true, "Cannot write the record store \"" + path_ + "\": " + error};
        } else {
            return;
        }
        problem.condition = condition_;
    }
    report(problem);
}

void RecordStore::noteSuccessfulWrite() {
    std::lock_guard<std::mutex> lock(conditionMutex_);
    // Room again, or the folder may be written again.
    if (condition_.kind == StoreCondition::Kind::DiskFull ||
        condition_.kind == StoreCondition::Kind::ReadOnly) {
        condition_ = {};
    }
}

void RecordStore::writeAsync(std::vector<WriteOp> ops, std::function<void(Result)> done) {
    ++writesQueued_;
    queue_.async([this, ops = std::move(ops), done = std::move(done)]() mutable {
        Result result = writeNow(ops);
        if (!result.ok) log::error("Record store: " + result.error);
        // Drop the completion here, so whatever it holds is never released by this queue's
        // own thread later.
        auto finish = std::move(done);
        done = nullptr;
        if (finish) finish(std::move(result));
    });
}

void RecordStore::afterQueued(std::function<void()> fn) {
    queue_.async(std::move(fn));
}

RecordStore::Result RecordStore::writeAndWait(std::vector<WriteOp> ops) {
    Result result;
    ++writesQueued_;
    queue_.sync([&] { result = writeNow(ops); });
    if (!result.ok) log::error("Record store: " + result.error);
    return result;
}

RecordStore::Result RecordStore::fetch(const EntityDescription& entity,
                                       const std::vector<Condition>& conditions,
                                       std::vector<Row>* rows) {
    Query query;
    query.conditions = conditions;
    return fetch(entity, query, rows);
}

RecordStore::Result RecordStore::fetch(const EntityDescription& entity, const Query& query,
                                       std::vector<Row>* rows) {
    Result result;
    queue_.sync([&] { result = fetchNow(entity, query, rows); });
    if (!result.ok) log::error("Record store: " + result.error);
    return result;
}

namespace {

// Whether these rows of a query are the last in its order: fewer than its limit.
bool readTheRest(const RecordStore::Query& query, const std::vector<RecordStore::Row>& rows) {
    return !query.limit || rows.size() < query.limit;
}

// Where a read in the query's order continues after these rows, or nothing when they were the
// last or the order column was not read.
std::optional<RecordStore::Query::Anchor> anchorAfter(const RecordStore::Query& query,
                                                      const std::vector<RecordStore::Row>& rows) {
    if (!query.orderColumn || readTheRest(query, rows) || rows.empty()) return std::nullopt;
    const RecordStore::Row& last = rows.back();
    if (*query.orderColumn < 0) return RecordStore::Query::Anchor{std::monostate{}, last.id};
    std::size_t at = static_cast<std::size_t>(*query.orderColumn);
    if (query.columns) {
        auto found = std::find(query.columns->begin(), query.columns->end(), *query.orderColumn);
        if (found == query.columns->end()) return std::nullopt;
        at = static_cast<std::size_t>(found - query.columns->begin());
    }
    if (at >= last.columns.size()) return std::nullopt;
    return RecordStore::Query::Anchor{last.columns[at], last.id};
}

}  // namespace

void RecordStore::runAhead(const EntityDescription& entity, const Query& query,
                           PendingRead& pending) {
    std::vector<Row> rows;
    Result result = fetchNow(entity, query, &rows);
    std::lock_guard<std::mutex> lock(pending.mutex_);
    pending.continueAfter_ = result.ok ? anchorAfter(query, rows) : std::nullopt;
    pending.readTheRest_ = result.ok && readTheRest(query, rows);
    pending.result_ = std::move(result);
    pending.rows_ = std::move(rows);
    pending.done_ = true;
    pending.finished_.notify_all();
}

std::shared_ptr<RecordStore::PendingRead> RecordStore::fetchAhead(const EntityDescription& entity,
                                                                  Query query) {
    auto pending = std::make_shared<PendingRead>();
    pending->writesBefore_ = writesQueued_.load();
    // The store outlives the job: closing it waits for everything queued.
    queue_.async(
        [this, &entity, query = std::move(query), pending] { runAhead(entity, query, *pending); });
    return pending;
}

std::shared_ptr<RecordStore::PendingRead> RecordStore::fetchAheadAfter(
    const EntityDescription& entity, Query query, std::shared_ptr<PendingRead> previous) {
    auto pending = std::make_shared<PendingRead>();
    pending->writesBefore_ = writesQueued_.load();
    queue_.async([this, &entity, query = std::move(query), pending, previous]() mutable {
        // The queue runs one job at a time in order: `previous` has finished.
        std::optional<Query::Anchor> after;
        bool nothingLeft = false;
        if (previous) {
            std::lock_guard<std::mutex> lock(previous->mutex_);
            after = previous->continueAfter_;
            nothingLeft = previous->readTheRest_;
        }
        if (!after || !query.orderColumn) {
            std::lock_guard<std::mutex> lock(pending->mutex_);
            // Nothing after the end of the order; a read that cannot go on says so.
            if (!nothingLeft) pending->result_ = {false, "the read before this one cannot go on"};
            pending->readTheRest_ = nothingLeft;
            pending->done_ = true;
            pending->finished_.notify_all();
            return;
        }
        query.after = std::move(after);
        runAhead(entity, query, *pending);
    });
    return pending;
}

RecordStore::Result RecordStore::PendingRead::take(std::vector<Row>* rows) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
    if (!result_.ok) {
        log::error("Record store: " + result_.error);
        return result_;
    }
    *rows = std::move(rows_);
    rows_.clear();
    return result_;
}

RecordStore::Result RecordStore::count(const EntityDescription& entity,
                                       const std::vector<Condition>& conditions,
                                       std::int64_t* count) {
    Result result;
    queue_.sync([&] { result = countNow(entity, conditions, count); });
    if (!result.ok) log::error("Record store: " + result.error);
    return result;
}

RecordStore::Result RecordStore::recount(const EntityDescription& entity) {
    Result result;
    ++writesQueued_;
    queue_.sync([&] {
        if (!db_) {
            result = {false, "the record store is closed"};
            return;
        }
        if (!rowCounts_) return;  // nothing kept: counts walk the table anyway
        std::string sql = "UPDATE \"Z_ROWCOUNT\" SET \"Z_COUNT\" = (SELECT COUNT(*) FROM " +
                          quoted(entity.name) + ") WHERE \"Z_ENT\" = " + literal(entity.name);
        if (!writable_ || !exec(sql, &result.error)) {
            result.ok = false;
            if (result.error.empty()) result.error = "the record store cannot be written";
            uncounted_.insert(entity.name);
        }
    });
    if (!result.ok)
        log::error("Record store: row count of " + entity.name + " not kept: " + result.error);
    return result;
}

std::int64_t RecordStore::maxId(const EntityDescription& entity) {
    std::int64_t max = 0;
    queue_.sync([&] {
        if (!db_) return;
        std::string sql = "SELECT MAX(\"Z_PK\") FROM " + quoted(entity.name);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            max = sqlite3_column_int64(stmt, 0);
        } else {
            const std::string why = sqliteError("cannot read the keys of " + entity.name);
            log::error("Record store: " + why);
            noteFailure(false, why);
        }
        sqlite3_finalize(stmt);
    });
    return max;
}

void RecordStore::waitIdle() {
    queue_.waitIdle();
}

}  // namespace plat

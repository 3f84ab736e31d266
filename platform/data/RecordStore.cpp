#include "platform/data/RecordStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/data/StoreSql.h"

namespace plat {

using store_sql::bindValue;
using store_sql::quoted;
using store_sql::StatementUse;

namespace {

const char* columnType(const EntityDescription& entity, int column) {
    if (column < static_cast<int>(entity.attributes.size())) {
        return entity.attributes[column].type == AttributeType::String ? "TEXT" : "REAL";
    }
    return "INTEGER";
}

}  // namespace

RecordStore::RecordStore(std::string path, std::shared_ptr<const DataModel> model)
    : path_(std::move(path)), model_(std::move(model)), queue_("com.tarvio.recordstore", true) {}

RecordStore::~RecordStore() {
    queue_.waitIdle();
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
}

std::shared_ptr<RecordStore> RecordStore::open(const std::string& path,
                                               std::shared_ptr<const DataModel> model,
                                               std::string* error) {
    if (!model) {
        if (error) *error = "Cannot open the record store \"" + path + "\": no data model.";
        return nullptr;
    }
    std::shared_ptr<RecordStore> store(new RecordStore(path, std::move(model)));
    std::string why;
    bool ok = false;
    store->queue_.sync([&] { ok = store->openFile(&why); });
    if (!ok) {
        if (error) *error = "Cannot open the record store \"" + path + "\": " + why;
        return nullptr;
    }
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
            *error = strformat("%s (SQLite error %d)", message ? message : sqlite3_errstr(rc), rc);
        }
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool RecordStore::openFile(std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file(path_);
    const bool existed = fs::exists(file, ec);
    if (existed && !fs::is_regular_file(file, ec)) {
        *error = "the path exists but is not a file; it was left untouched.";
        return false;
    }
    if (!existed && file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto refuse = [&](const std::string& why) {
        *error = why + "; the file was left untouched.";
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    };
    if (rc != SQLITE_OK) {
        return refuse(strformat("the file cannot be opened: %s (SQLite error %d)",
                                db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc), rc));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);

    // Read before writing anything: a damaged or foreign file must stay exactly as it is.
    int version = 0;
    {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) version = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) {
            return refuse(sqliteError("the file is not a readable record store"));
        }
    }
    std::set<std::string> tables;
    {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                                &stmt, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            if ((rc = sqlite3_step(stmt)) != SQLITE_ROW) break;
            tables.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            return refuse(sqliteError("the file's schema cannot be read"));
        }
    }
    if (version > model_->version()) {
        return refuse(
            strformat("the store was written by a newer data model (version %d, this "
                      "app knows %d)",
                      version, model_->version()));
    }
    if (version == 0 && !tables.empty()) {
        return refuse("the file is an SQLite database but not a record store of this app");
    }
    openedVersion_ = version;

    // WAL journal: readers never wait for the writer, and a commit is one append.
    {
        sqlite3_stmt* stmt = nullptr;
        std::string mode;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        if (mode != "wal") {
            return refuse(sqliteError("the file cannot use a write-ahead journal"));
        }
    }
    // Commits survive a crash of the app; only a power loss may drop the last few.
    std::string why;
    if (!exec("PRAGMA synchronous=NORMAL", &why)) return refuse(why);
    if (!bringSchemaUpToDate(version, &why)) return refuse(why);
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
    if (!exec("BEGIN IMMEDIATE", &result.error)) {
        result.ok = false;
        result.error = "cannot start writing the record store: " + result.error;
        return result;
    }
    for (const auto& op : ops) {
        const EntityDescription& entity = *op.entity;
        std::string sql;
        if (op.kind == WriteOp::Kind::Delete) {
            sql = "DELETE FROM " + quoted(entity.name) + " WHERE \"Z_PK\" = ?1";
        } else if (op.kind == WriteOp::Kind::Update) {
            sql = "UPDATE " + quoted(entity.name) + " SET ";
            for (std::size_t i = 0; i < op.updateColumns.size(); ++i) {
                sql += (i ? ", " : "") + quoted(entity.columnName(op.updateColumns[i])) + " = ?" +
                       std::to_string(i + 2);
            }
            sql += " WHERE \"Z_PK\" = ?1";
        } else {
            sql = (op.kind == WriteOp::Kind::Insert ? "INSERT INTO " : "INSERT OR REPLACE INTO ") +
                  quoted(entity.name) + " (\"Z_PK\"";
            for (int c = 0; c < entity.columnCount(); ++c)
                sql += ", " + quoted(entity.columnName(c));
            sql += ") VALUES (?1";
            // Parameter numbers written directly: this text is made for every row of every save.
            for (int c = 0; c < entity.columnCount(); ++c) sql += ", ?" + std::to_string(c + 2);
            sql += ")";
        }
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
    if (result.ok && !exec("COMMIT", &result.error)) {
        result.ok = false;
        result.error = "cannot commit to the record store: " + result.error;
    }
    if (!result.ok) exec("ROLLBACK", nullptr);
    return result;
}

void RecordStore::writeAsync(std::vector<WriteOp> ops, std::function<void(Result)> done) {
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

RecordStore::Result RecordStore::count(const EntityDescription& entity,
                                       const std::vector<Condition>& conditions,
                                       std::int64_t* count) {
    Result result;
    queue_.sync([&] { result = countNow(entity, conditions, count); });
    if (!result.ok) log::error("Record store: " + result.error);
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
            log::error("Record store: " + sqliteError("cannot read the keys of " + entity.name));
        }
        sqlite3_finalize(stmt);
    });
    return max;
}

void RecordStore::waitIdle() {
    queue_.waitIdle();
}

}  // namespace plat

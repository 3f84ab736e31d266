#include "tests/support/StoreWrites.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace testing_support {

bool setStoreWritesRefused(const std::string& path, bool refused, std::string* error) {
    sqlite3* db = nullptr;
    auto fail = [&](const std::string& why) {
        if (error) *error = why + (db ? std::string(": ") + sqlite3_errmsg(db) : std::string());
        if (db) sqlite3_close(db);
        return false;
    };
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail("cannot open " + path);
    sqlite3_busy_timeout(db, 5000);
    std::vector<std::string> tables;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                           "LIKE 'sqlite_%'",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return fail("cannot list the tables");
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    std::string sql;
    for (const auto& table : tables) {
        for (const char* what : {"INSERT", "UPDATE", "DELETE"}) {
            const std::string trigger = "\"refuse_" + std::string(what) + "_" + table + "\"";
            sql += refused ? "CREATE TRIGGER IF NOT EXISTS " + trigger + " BEFORE " + what +
                                 " ON \"" + table +
                                 "\" BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
                           : "DROP TRIGGER IF EXISTS " + trigger + ";";
        }
    }
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot change the triggers");
    sqlite3_close(db);
    return true;
}

int storeRowCount(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT COUNT(*) FROM \"" + table + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return count;
}

StoreWriteLock::StoreWriteLock(const std::string& path) {
    int ready[2], hold[2];
    if (pipe(ready) != 0) return;
    if (pipe(hold) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The other program: takes the write lock, says so, and keeps it until told.
        close(ready[0]);
        close(hold[1]);
        sqlite3* db = nullptr;
        char ok = 0;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
            ok = 1;
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        char c;
        while (read(hold[0], &c, 1) > 0) {
        }
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    char ok = 0;
    const bool heard = pid > 0 && read(ready[0], &ok, 1) == 1;
    close(ready[0]);
    release_ = hold[1];
    pid_ = pid;
    if (!heard || !ok) release();
}

StoreWriteLock::~StoreWriteLock() {
    release();
}

void StoreWriteLock::release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace testing_support

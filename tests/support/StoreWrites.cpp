/*
 * Changes or inspects a SQLite record store from outside the app, each helper opening its own
 * connection and closing it before it returns. setStoreWritesRefused adds or removes triggers that
 * make inserts, updates and deletes on each user table fail. execOnStore runs arbitrary SQL, and
 * storeRowCount counts a table's rows. StoreWriteLock has a separate locker program hold the
 * store's lock, and release() closes the pipe that program reads from.
 */
#include "tests/support/StoreWrites.h"

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace testing_support {

// Triggers are named refuse_<VERB>_<table>; IF NOT EXISTS and IF EXISTS make repeated calls
// harmless. Every statement runs in one sqlite3_exec, and on failure *error gets the reason
// followed by SQLite's message.
bool setStoreWritesRefused(const std::string& path, bool refused, std::string* error) {
    sqlite3* db = nullptr;
    auto fail = [&](const std::string& why) {
        if (error) *error = why + (db ? std::string(": ") + sqlite3_errmsg(db) : std::string());
        if (db) sqlite3_close(db);
        return false;
    };
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail("cannot open " + path);
    // Waits up to 5 s on a locked store instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    std::vector<std::string> tables;
    sqlite3_stmt* stmt = nullptr;
    // SQLite's own sqlite_ tables are left alone.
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
            // RAISE(ABORT, ...) fails the statement with that message before the row changes.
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

bool execOnStore(const std::string& path, const std::string& sql, std::string* error) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(db, 5000);
        ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // With a handle, SQLite's message is reported; without one, the path.
    if (!ok && error) *error = db ? sqlite3_errmsg(db) : "cannot open " + path;
    sqlite3_close(db);
    return ok;
}

// Returns -1 when the open, prepare or step fails; the table name is put in double quotes.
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

// The locker's stdin is the read end of the hold pipe and its stdout the write end of the ready
// pipe; the child gets dup2 copies, which lack the O_CLOEXEC flag.
StoreWriteLock::StoreWriteLock(const std::string& path) {
    int ready[2], hold[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(hold, O_CLOEXEC) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    // The locker's input is the hold pipe, its output the ready pipe.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, hold[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
    const std::string program = TARVIO_STORE_LOCKER_BIN;
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()),
                          nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copies of the child's ends, so a read on ready sees end of file if the
    // locker dies, and closing release_ is what reaches the locker.
    close(ready[1]);
    close(hold[0]);
    // Closing this descriptor in release() gives the locker end of file on its stdin.
    release_ = hold[1];
    if (spawned != 0) {
        close(ready[0]);
        release();
        return;
    }
    pid_ = pid;
    // Waits for its first line: "locked" once it holds the lock.
    std::string line;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') line += c;
    close(ready[0]);
    // Any other first line ends the lock at once, leaving pid_ at -1.
    if (line != "locked") release();
}

StoreWriteLock::~StoreWriteLock() {
    release();
}

void StoreWriteLock::release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    // Blocks until the locker exits after its stdin is closed.
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace testing_support

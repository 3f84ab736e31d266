#include "tests/support/StoreDamage.h"

#include <sqlite3.h>

#include <fstream>

namespace testing_support {

bool damageTable(const std::string& storePath, const std::string& table) {
    sqlite3* db = nullptr;
    long long page = 0, size = 0;
    if (sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size()) FROM "
                           "sqlite_master WHERE type = 'table' AND name = ?1",
                           -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            page = sqlite3_column_int64(stmt, 0);
            size = sqlite3_column_int64(stmt, 1);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    if (page < 2 || size <= 0) return false;
    std::fstream f(storePath, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * size);
    f << std::string(64, '\xff');
    return static_cast<bool>(f);
}

bool damageTableLeaf(const std::string& storePath, const std::string& table, int leaf, int* rows) {
    sqlite3* db = nullptr;
    long long page = 0, size = 0;
    *rows = 0;
    if (sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT pageno, ncell, (SELECT page_size FROM pragma_page_size()) FROM "
                           "dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path "
                           "LIMIT 1 OFFSET ?2",
                           -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, leaf);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            page = sqlite3_column_int64(stmt, 0);
            *rows = sqlite3_column_int(stmt, 1);
            size = sqlite3_column_int64(stmt, 2);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    if (page < 2 || size <= 0) return false;
    std::fstream f(storePath, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * size);
    f << std::string(64, '\xff');
    return static_cast<bool>(f);
}

}  // namespace testing_support

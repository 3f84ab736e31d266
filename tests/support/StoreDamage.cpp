#include "tests/support/StoreDamage.h"

#include <sqlite3.h>

#include <fstream>

namespace testing_support {
namespace {

// Finds a page by a query whose row gives (page number, rows on it, page size) with the name
// bound to ?1 and the number to ?2, then garbles the page's first 64 bytes. *rows gets the rows
// on it; false when no such page.
bool garblePage(const std::string& storePath, const char* sql, const std::string& name, int number,
                int* rows) {
    sqlite3* db = nullptr;
    long long page = 0, size = 0;
    *rows = 0;
    if (sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, number);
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

}  // namespace

bool damageTable(const std::string& storePath, const std::string& table) {
    int rows = 0;
    return garblePage(storePath,
                      "SELECT rootpage, 0, (SELECT page_size FROM pragma_page_size()) FROM "
                      "sqlite_master WHERE type = 'table' AND name = ?1 AND ?2 = 0",
                      table, 0, &rows);
}

bool damageTableLeaf(const std::string& storePath, const std::string& table, int leaf, int* rows) {
    return garblePage(storePath,
                      "SELECT pageno, ncell, (SELECT page_size FROM pragma_page_size()) FROM "
                      "dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path "
                      "LIMIT 1 OFFSET ?2",
                      table, leaf, rows);
}

}  // namespace testing_support

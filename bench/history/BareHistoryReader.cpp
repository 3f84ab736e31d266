/*
 * Runs the bare sqlite3 anchor reads on one read-only connection, opened by the constructor and
 * closed by the destructor. Each read method hands its SQL to readRows, which copies every row's
 * texts into BareRow values kept in a vector and answers how many rows came. leadingRows runs its
 * own step loop instead, so it can note the time at which a chosen row arrives.
 */
#include "bench/history/BareHistoryReader.h"

#include <sqlite3.h>

#include <chrono>
#include <vector>

namespace bench {

namespace {

std::string textAt(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // The length is taken after sqlite3_column_text, so it counts the bytes of the text form. A
    // NULL column gives an empty string.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// One row as a bare reader keeps it: its texts and, when asked, a number (a time) after them.
struct BareRow {
    std::vector<std::string> texts;
    double number = 0;
};

// Runs a statement, copying `texts` text columns of every row and then, with `number`, one
// number column; returns the rows.
std::size_t readRows(sqlite3* db, const char* sql, int texts, bool number = false) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return 0;
    std::vector<BareRow> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        BareRow row;
        row.texts.reserve(static_cast<std::size_t>(texts));
        for (int c = 0; c < texts; ++c) row.texts.push_back(textAt(stmt, c));
        // The number is read at index `texts`, so the SELECT must put it right after the text
        // columns. With allRowsAndItems' five texts, queryTime is column 5.
        if (number) row.number = sqlite3_column_double(stmt, texts);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows.size();
}

}  // namespace

BareHistoryReader::BareHistoryReader(const std::string& path) {
    // A failed open can still leave a handle, so it is closed and set to null. ok() then reports
    // false, and the destructor does not close it a second time.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

BareHistoryReader::~BareHistoryReader() {
    if (db_) sqlite3_close(db_);
}

std::size_t BareHistoryReader::screenful(std::size_t rows) {
    // The count is copied as one text column and then dropped; only the reading cost counts.
    readRows(db_, "SELECT COUNT(*) FROM ALDrugInfoModel", 1);
    // Z_PK DESC breaks ties between equal query times, so the order stays fixed from run to run.
    const std::string sql =
        "SELECT code, prodName, queryTime FROM ALDrugInfoModel ORDER BY queryTime DESC, Z_PK DESC "
        "LIMIT " +
        std::to_string(rows);
    return readRows(db_, sql.c_str(), 2, true);
}

std::size_t BareHistoryReader::allRows() {
    return readRows(db_,
                    "SELECT code, prodName, queryTime FROM ALDrugInfoModel ORDER BY queryTime "
                    "DESC, Z_PK DESC",
                    2, true);
}

std::size_t BareHistoryReader::allRowsAndItems() {
    const std::size_t rows = readRows(db_,
                                      "SELECT code, prodName, produceEntName, prodImgUrl, "
                                      "queryInfo, queryTime FROM ALDrugInfoModel ORDER BY "
                                      "queryTime DESC, Z_PK DESC",
                                      5, true);
    // itemId, name, value and showType are copied as texts; drugInfo, column 4, is read as the
    // number.
    readRows(db_, "SELECT itemId, name, value, showType, drugInfo FROM DrugInfoItemModel", 4, true);
    return rows;
}

double BareHistoryReader::leadingRows(std::size_t count, std::size_t mark, double* atMark) {
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
    };
    const auto start = Clock::now();
    *atMark = 0;
    const std::string sql =
        "SELECT code, prodName, queryTime FROM ALDrugInfoModel ORDER BY queryTime DESC, Z_PK DESC "
        "LIMIT " +
        std::to_string(count);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return 0;
    std::vector<BareRow> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        BareRow row;
        row.texts.reserve(2);
        for (int c = 0; c < 2; ++c) row.texts.push_back(textAt(stmt, c));
        row.number = sqlite3_column_double(stmt, 2);
        rows.push_back(std::move(row));
        // Rows arrive one at a time, so this matches only once. With fewer than `mark` rows,
        // *atMark stays 0.
        if (rows.size() == mark) *atMark = since(start);
    }
    sqlite3_finalize(stmt);
    return since(start);
}

}  // namespace bench

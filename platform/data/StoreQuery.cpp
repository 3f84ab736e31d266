// The record store's reads: rows matching conditions, in an order, a page at a time, and counts.
// Everything here runs on the store's queue.
#include <sqlite3.h>

#include "platform/core/StringFormat.h"
#include "platform/data/RecordStore.h"
#include "platform/data/StoreSql.h"

namespace plat {

using store_sql::bindValue;
using store_sql::quoted;
using store_sql::readColumn;
using store_sql::StatementUse;

namespace {

const char* const kKey = "\"Z_PK\"";

// The WHERE terms of the conditions (joined by AND, or empty) and their bound values. Says
// whether a key list went into the text, which makes the statement a one-off.
std::string conditionTerms(const EntityDescription& entity,
                           const std::vector<RecordStore::Condition>& conditions,
                           std::vector<ColumnValue>* binds, bool* hasIdList) {
    std::string sql;
    for (const auto& condition : conditions) {
        if (!sql.empty()) sql += " AND ";
        const std::string column = quoted(entity.columnName(condition.column));
        if (condition.notNull) {
            sql += column + " IS NOT NULL";
        } else if (condition.ids) {
            // Callers keep lists below SQLite's limit of bound parameters.
            *hasIdList = true;
            sql += column + " IN (";
            bool first = true;
            for (std::int64_t id : *condition.ids) {
                sql += first ? "?" : ",?";
                first = false;
                binds->push_back(id);
            }
            sql += ")";
        } else {
            sql += column + " IS ?";
            binds->push_back(condition.value);
        }
    }
    return sql;
}

// One statement of a paged read: extra WHERE terms with their values and the ORDER BY text.
struct Step {
    std::string where;
    std::vector<ColumnValue> binds;
    std::string order;
};

// The statements that read a query's rows in order. SQLite sorts NULL below every value, as
// the context does, so an unbroken order needs no split; continuing after an anchor does. The
// rows after an anchor with a value are read by two plain index ranges, which SQLite walks
// without testing each row: first the rows sharing the anchor's value (by key), then those
// beyond it. A row-value comparison would say the same in one statement, tested on every row,
// and never matches NULL: the rows without a value of the order column get a step of their own.
// Each step can walk the column's index.
std::vector<Step> steps(const EntityDescription& entity, const RecordStore::Query& query) {
    if (!query.orderColumn) return {Step{}};
    const std::string dir = query.ascending ? " ASC" : " DESC";
    const std::string keyOrder = std::string(kKey) + dir;
    if (*query.orderColumn < 0) {
        Step step{{}, {}, keyOrder};
        if (query.after) {
            step.where = std::string(kKey) + (query.ascending ? " > ?" : " < ?");
            step.binds.push_back(query.after->id);
        }
        return {step};
    }
    const std::string column = quoted(entity.columnName(*query.orderColumn));
    const std::string fullOrder = column + dir + ", " + keyOrder;
    if (!query.after) return {Step{{}, {}, fullOrder}};

    const auto& anchor = *query.after;
    const bool anchorIsNull = std::holds_alternative<std::monostate>(anchor.value);
    const std::string cmp = query.ascending ? " > " : " < ";
    Step nulls{column + " IS NULL AND " + kKey + cmp + "?", {anchor.id}, keyOrder};
    if (query.ascending && anchorIsNull) {
        // NULL first: after a NULL anchor come the rest of the NULLs, then every value.
        return {nulls, Step{column + " IS NOT NULL", {}, fullOrder}};
    }
    if (anchorIsNull) return {nulls};  // NULL last: nothing after the NULLs
    std::vector<Step> out = {
        Step{column + " = ? AND " + kKey + cmp + "?", {anchor.value, anchor.id}, keyOrder},
        Step{column + cmp + "?", {anchor.value}, fullOrder}};
    // NULL last: after the smaller values come the NULLs.
    if (!query.ascending) out.push_back(Step{column + " IS NULL", {}, keyOrder});
    return out;
}

}  // namespace

RecordStore::Result RecordStore::readRows(const EntityDescription& entity, const std::string& sql,
                                          const std::vector<ColumnValue>& binds, bool own,
                                          const std::vector<int>& columns, std::vector<Row>* rows) {
    Result result;
    sqlite3_stmt* stmt = nullptr;
    if (own) {
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            result = {false, sqliteError("cannot read " + entity.name)};
            noteFailure(false, result.error);
            return result;
        }
    } else {
        stmt = cached(sql, &result.error);
        if (!stmt) {
            noteFailure(false, result.error);
            return {false, result.error};
        }
    }
    StatementUse use{own ? nullptr : stmt};
    int rc = SQLITE_OK;
    for (std::size_t i = 0; rc == SQLITE_OK && i < binds.size(); ++i) {
        rc = bindValue(stmt, static_cast<int>(i) + 1, binds[i]);
    }
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            row.id = sqlite3_column_int64(stmt, 0);
            row.columns.reserve(columns.size());
            for (std::size_t c = 0; c < columns.size(); ++c) {
                row.columns.push_back(
                    readColumn(stmt, static_cast<int>(c) + 1, entity, columns[c]));
            }
            rows->push_back(std::move(row));
        }
    }
    if (rc != SQLITE_DONE) {
        result = {false, sqliteError("cannot read " + entity.name)};
        // A damaged table shows here; the app is told rather than handed a short list.
        noteFailure(false, result.error);
    }
    if (own) sqlite3_finalize(stmt);
    return result;
}

RecordStore::Result RecordStore::fetchNow(const EntityDescription& entity, const Query& query,
                                          std::vector<Row>* rows) {
    if (!db_) return {false, "the record store is closed"};
    std::vector<int> columns;
    if (query.columns) {
        columns = *query.columns;
    } else {
        for (int c = 0; c < entity.columnCount(); ++c) columns.push_back(c);
    }
    std::string select = std::string("SELECT ") + kKey;
    for (int c : columns) select += ", " + quoted(entity.columnName(c));
    select += " FROM " + quoted(entity.name);

    std::vector<ColumnValue> conditionBinds;
    bool hasIdList = false;
    const std::string terms = conditionTerms(entity, query.conditions, &conditionBinds, &hasIdList);
    const std::size_t before = rows->size();
    if (query.limit) rows->reserve(before + query.limit);
    for (const Step& step : steps(entity, query)) {
        std::size_t remaining = 0;
        if (query.limit) {
            const std::size_t got = rows->size() - before;
            if (got >= query.limit) break;
            remaining = query.limit - got;
        }
        std::string sql = select;
        std::vector<ColumnValue> binds = conditionBinds;
        std::string where = terms;
        if (!step.where.empty()) where += (where.empty() ? "" : " AND ") + step.where;
        binds.insert(binds.end(), step.binds.begin(), step.binds.end());
        if (!where.empty()) sql += " WHERE " + where;
        if (!step.order.empty()) sql += " ORDER BY " + step.order;
        if (remaining) {
            sql += " LIMIT ?";
            binds.push_back(static_cast<std::int64_t>(remaining));
        }
        Result result = readRows(entity, sql, binds, hasIdList, columns, rows);
        if (!result.ok) return result;
    }
    return {};
}

RecordStore::Result RecordStore::countNow(const EntityDescription& entity,
                                          const std::vector<Condition>& conditions,
                                          std::int64_t* count) {
    *count = 0;
    if (!db_) return {false, "the record store is closed"};
    if (conditions.empty() && rowCounts_ && !uncounted_.count(entity.name)) {
        // The count the file keeps: one row read, whatever the table's length.
        std::string error;
        sqlite3_stmt* stmt =
            cached("SELECT \"Z_COUNT\" FROM \"Z_ROWCOUNT\" WHERE \"Z_ENT\" = ?1", &error);
        if (stmt) {
            StatementUse use{stmt};
            sqlite3_bind_text(stmt, 1, entity.name.c_str(), int(entity.name.size()),
                              SQLITE_TRANSIENT);
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                *count = sqlite3_column_int64(stmt, 0);
                return {};
            }
        }
    }
    std::vector<ColumnValue> binds;
    bool hasIdList = false;
    const std::string terms = conditionTerms(entity, conditions, &binds, &hasIdList);
    std::string sql = "SELECT COUNT(*) FROM " + quoted(entity.name);
    if (!terms.empty()) sql += " WHERE " + terms;
    // The count comes back as the key column of one row.
    std::vector<Row> rows;
    Result result = readRows(entity, sql, binds, hasIdList, {}, &rows);
    if (result.ok && !rows.empty()) *count = rows.front().id;
    return result;
}

}  // namespace plat

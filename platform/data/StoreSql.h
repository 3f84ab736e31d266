#pragma once
// What the record store's SQL code shares (RecordStore.cpp writes and opens, StoreQuery.cpp
// reads): quoting of model names, binding and reading of column values, and a guard that resets
// a cached statement. Only the store's own files include it.
#include <sqlite3.h>

#include <string>

#include "platform/data/DataModel.h"
#include "platform/data/StoreValue.h"

namespace plat::store_sql {

// Names come from a validated data model (plain identifiers); quoting keeps them apart from
// SQL keywords.
inline std::string quoted(const std::string& identifier) {
    return "\"" + identifier + "\"";
}

inline int bindValue(sqlite3_stmt* stmt, int index, const ColumnValue& value) {
    if (auto s = std::get_if<std::string>(&value)) {
        return sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()),
                                 SQLITE_TRANSIENT);
    }
    if (auto d = std::get_if<double>(&value)) return sqlite3_bind_double(stmt, index, *d);
    if (auto i = std::get_if<std::int64_t>(&value)) return sqlite3_bind_int64(stmt, index, *i);
    return sqlite3_bind_null(stmt, index);
}

// Column `column` of the entity (-1: the key) as statement column `index` gives it.
inline ColumnValue readColumn(sqlite3_stmt* stmt, int index, const EntityDescription& entity,
                              int column) {
    switch (sqlite3_column_type(stmt, index)) {
        case SQLITE_NULL:
            return std::monostate{};
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
            return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index)));
        }
        default:
            break;
    }
    if (column >= 0 && column < static_cast<int>(entity.attributes.size())) {
        if (entity.attributes[column].type == AttributeType::Date) {
            return sqlite3_column_double(stmt, index);
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
        return std::string(text ? text : "");
    }
    return static_cast<std::int64_t>(sqlite3_column_int64(stmt, index));
}

// Resets a cached statement when it goes out of scope.
struct StatementUse {
    sqlite3_stmt* stmt;
    ~StatementUse() {
        if (stmt) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    }
};

}  // namespace plat::store_sql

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

// A name as an SQL text literal (for statements such as trigger bodies that cannot bind).
inline std::string literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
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

// Column `column` of the entity (-1: the key) as statement column `index` gives it. The value
// is read through the column's own value: one call into the statement per column, which counts
// when a list reads thousands of rows. The store's connection is used by one thread at a time,
// so the statement's value may be read directly.
inline ColumnValue readColumn(sqlite3_stmt* stmt, int index, const EntityDescription& entity,
                              int column) {
    sqlite3_value* value = sqlite3_column_value(stmt, index);
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return std::monostate{};
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            if (!text) return std::string();  // out of memory
            return std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
        }
        default:
            break;
    }
    if (column >= 0 && column < static_cast<int>(entity.attributes.size())) {
        if (entity.attributes[column].type == AttributeType::Date) {
            return sqlite3_value_double(value);
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return std::string(text ? text : "");
    }
    return static_cast<std::int64_t>(sqlite3_value_int64(value));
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

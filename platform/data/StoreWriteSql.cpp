// The statement texts of the record store's writes. They are made on the store's queue for
// every row of every save, so the texts that depend only on the entity are made once.
#include "platform/data/RecordStore.h"
#include "platform/data/StoreSql.h"

namespace plat {

using store_sql::quoted;

namespace {

std::string makeWriteSql(const EntityDescription& entity, const RecordStore::WriteOp& op) {
    using Kind = RecordStore::WriteOp::Kind;
    std::string sql;
    if (op.kind == Kind::Delete) {
        sql = "DELETE FROM " + quoted(entity.name) + " WHERE \"Z_PK\" = ?1";
    } else if (op.kind == Kind::Update) {
        sql = "UPDATE " + quoted(entity.name) + " SET ";
        for (std::size_t i = 0; i < op.updateColumns.size(); ++i) {
            sql += (i ? ", " : "") + quoted(entity.columnName(op.updateColumns[i])) + " = ?" +
                   std::to_string(i + 2);
        }
        sql += " WHERE \"Z_PK\" = ?1";
    } else {
        sql = (op.kind == Kind::Insert ? "INSERT INTO " : "INSERT OR REPLACE INTO ") +
              quoted(entity.name) + " (\"Z_PK\"";
        for (int c = 0; c < entity.columnCount(); ++c) sql += ", " + quoted(entity.columnName(c));
        sql += ") VALUES (?1";
        for (int c = 0; c < entity.columnCount(); ++c) sql += ", ?" + std::to_string(c + 2);
        sql += ")";
    }
    return sql;
}

}  // namespace

const std::string& RecordStore::writeSql(const WriteOp& op) {
    const EntityDescription& entity = *op.entity;
    // Kept by entity only for the store's own model, whose entities live as long as the store.
    if (op.kind != WriteOp::Kind::Update && model_->entity(entity.name) == &entity) {
        std::string& kept = writeSql_[{&entity, op.kind}];
        if (kept.empty()) kept = makeWriteSql(entity, op);
        return kept;
    }
    oneOffSql_ = makeWriteSql(entity, op);
    return oneOffSql_;
}

}  // namespace plat

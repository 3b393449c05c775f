// LookupValue and the transaction routines.
#include "data/query/query_helpers.h"

#include "common/errors.h"
#include "common/text.h"
#include "data/query/filter_expr.h"
#include "data/query/sql_text.h"
#include "data/query/table_catalog.h"

namespace radod::data::query {

std::string LookupValue(db::Connection& connection, std::string_view tableName,
                        std::string_view fieldName, std::string_view condition) {
  const std::vector<FieldDef> columns = ReadTableColumns(connection, tableName);
  const FieldDef* field = nullptr;
  for (const FieldDef& c : columns)
    if (IEquals(c.name, Trim(fieldName))) field = &c;
  if (!field) throw RadodError(ec::FieldNotFound, {fieldName});
  std::string sql =
      "select " + field->name + " from " + std::string(CheckedSqlName(tableName)) + " ";
  CompiledFilter where;
  if (!Trim(condition).empty()) {
    where = CompileFilter(ParseFilterText(condition), columns, false);
    sql += "\nWhere " + where.where;
  }
  db::Query query(connection, sql);
  // The compiled values are bound in order as F1, F2, and so on, so value i must match parameter
  // F<i+1> of the WHERE text.
  for (size_t i = 0; i < where.values.size(); ++i)
    query.Set("F" + std::to_string(i + 1), std::move(where.values[i]));
  query.Open();
  // Only the first row is read; any further rows are ignored.
  if (!query.Next()) return {};
  return FieldText(*field, query.Get(0));
}

// Answers true for every connection, so the three routines below always act on the connection.
bool IsSQLDatabase(const db::Connection&) { return true; }

void StartTransactionIfSQL(db::Connection& connection) {
  if (IsSQLDatabase(connection)) connection.StartTransaction();
}

void CommitIfSQL(db::Connection& connection) {
  if (IsSQLDatabase(connection)) connection.Commit();
}

void RollbackIfSQL(db::Connection& connection) {
  if (IsSQLDatabase(connection)) connection.Rollback();
}

}  // namespace radod::data::query

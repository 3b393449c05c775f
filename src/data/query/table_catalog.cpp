// Table metadata from the catalogue of each backend: SQLite's table-valued pragmas and
// PostgreSQL's pg_index (table and index names folded as the server folds unquoted names).
#include "data/query/table_catalog.h"

#include "common/text.h"
#include "data/query/sql_text.h"

namespace radod::data::query {
namespace {

std::vector<std::string> ReadNames(db::Connection& connection, std::string_view sql,
                                   db::ParamList params) {
  db::Query q(connection, sql);
  q.Set(params);
  q.Open();
  std::vector<std::string> out;
  while (q.Next()) out.push_back(ToUpperAscii(q.Get(0).AsString()));
  return out;
}

// The %s takes a subquery that yields one index oid; columns come back in the order they appear in
// that index's key, not in table order.
constexpr std::string_view kPgIndexFields =
    "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
    "AND a.attnum = ANY (i.indkey) WHERE i.indexrelid = (%s) "
    "ORDER BY array_position(i.indkey::int2[], a.attnum)";

std::string PgIndexFields(std::string_view indexSelect) {
  std::string sql(kPgIndexFields);
  sql.replace(sql.find("%s"), 2, indexSelect);
  return sql;
}

}  // namespace

std::vector<FieldDef> ReadTableColumns(db::Connection& connection, std::string_view table) {
  // The always-false WHERE returns no rows, yet the result still carries each column's name, type,
  // size and scale.
  db::Query q(connection, "SELECT * FROM " + std::string(CheckedSqlName(table)) + " WHERE 1 = 0");
  q.Open();
  std::vector<FieldDef> out;
  for (const db::ColumnInfo& c : q.Columns()) {
    FieldDef def;
    def.name = ToUpperAscii(c.name);
    def.type = c.type;
    def.size = c.size;
    def.scale = c.scale;
    out.push_back(std::move(def));
  }
  return out;
}

std::vector<std::string> ReadUniqueKey(db::Connection& connection, std::string_view table) {
  // The name is checked before any query runs, so an invalid name throws even though it is then
  // only bound as a parameter.
  CheckedSqlName(table);
  if (connection.GetBackend() == db::Backend::SQLite) {
    // In SQLite, pk numbers the primary-key columns from 1 in key order, and 0 marks columns
    // outside the key.
    auto key =
        ReadNames(connection, "SELECT name FROM pragma_table_info(:T) WHERE pk > 0 ORDER BY pk",
                  {{"T", table}});
    if (!key.empty()) return key;
    db::Query list(connection,
                   "SELECT name FROM pragma_index_list(:T) WHERE \"unique\" = 1 "
                   "ORDER BY CASE origin WHEN 'pk' THEN 0 WHEN 'u' THEN 1 ELSE 2 END, seq DESC");
    list.Set("T", table).Open();
    if (!list.Next()) return {};
    const std::string index = list.Get(0).AsString();
    list.Close();
    return ReadNames(connection, "SELECT name FROM pragma_index_info(:I) ORDER BY seqno",
                     {{"I", index}});
  }
  return ReadNames(connection,
                   PgIndexFields("SELECT x.indexrelid FROM pg_index x "
                                 "WHERE x.indrelid = to_regclass(:T) AND x.indisunique "
                                 "ORDER BY x.indisprimary DESC, x.indexrelid LIMIT 1"),
                   {{"T", table}});
}

std::vector<std::string> ReadIndexFields(db::Connection& connection, std::string_view table,
                                         std::string_view index) {
  CheckedSqlName(table);
  CheckedSqlName(index);
  if (connection.GetBackend() == db::Backend::SQLite) {
    // The index must belong to the table.
    db::Query owner(connection,
                    "SELECT COUNT(*) FROM pragma_index_list(:T) WHERE UPPER(name) = UPPER(:I)");
    owner.Set({{"T", table}, {"I", index}}).Open();
    if (!owner.Next() || owner.Get(0).AsInt() == 0) return {};
    owner.Close();
    return ReadNames(connection, "SELECT name FROM pragma_index_info(:I) ORDER BY seqno",
                     {{"I", index}});
  }
  return ReadNames(connection,
                   PgIndexFields("SELECT x.indexrelid FROM pg_index x "
                                 "WHERE x.indrelid = to_regclass(:T) "
                                 "AND x.indexrelid = to_regclass(:I)"),
                   {{"T", table}, {"I", index}});
}

}  // namespace radod::data::query

// What a database reports about one table: its columns with types and sizes, the fields of
// its first unique index, and the fields of a named index.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/dataset/field_def.h"
#include "data/db/connection.h"

namespace radod::data::query {

// The table's columns in table order, names in upper case. The table name must be a plain
// SQL name (ecInvalidSqlName); a table that does not exist fails with the database's error.
std::vector<FieldDef> ReadTableColumns(db::Connection& connection, std::string_view table);

// The fields (upper case, in index order) of the primary key, or else of the first unique
// index; empty when the table has none.
std::vector<std::string> ReadUniqueKey(db::Connection& connection, std::string_view table);

// The fields of the named index of the table, in index order; empty when there is no such index.
std::vector<std::string> ReadIndexFields(db::Connection& connection, std::string_view table,
                                         std::string_view index);

}  // namespace radod::data::query

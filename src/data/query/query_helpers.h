// Free routines the business objects use with the components: a one-value lookup, the SQL
// date literal, and transactions that run only on a SQL database.
#pragma once

#include <string>
#include <string_view>

#include "data/db/connection.h"

namespace radod::data::query {

// The field of the first row of "select <field> from <table>" narrowed by the condition (a
// filter text, see filter_expr.h: names checked against the table's columns, values bound), as
// text; empty when there is no row. An empty condition takes the first row of the table.
std::string LookupValue(db::Connection& connection, std::string_view tableName,
                        std::string_view fieldName, std::string_view condition);

// Both backends of the database layer are SQL databases: these start, commit and roll back a
// transaction on the connection.
bool IsSQLDatabase(const db::Connection& connection);
void StartTransactionIfSQL(db::Connection& connection);
void CommitIfSQL(db::Connection& connection);
void RollbackIfSQL(db::Connection& connection);

}  // namespace radod::data::query

// Guarded queries on PostgreSQL: the query runs through the schema's wrapper function, a
// SECURITY DEFINER function owned by the restricted query role. Inside it the role's rights
// apply (SELECT on the tables, not on secret columns; no file, program or large-object
// access) and the role cannot be switched back, since PostgreSQL refuses role changes within
// a security-definer function.
#include <string>

#include "common/errors.h"
#include "common/text.h"
#include "data/db/guarded_query.h"
#include "data/db/pg_connection.h"
#include "data/db/pg_values.h"
#include "data/db/query_role_names.h"

namespace radod::data::db {
namespace {

// Owns a libpq result.
struct Result {
  PGresult* r;
  explicit Result(PGresult* result) : r(result) {}
  ~Result() { PQclear(r); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  bool Ok() const {
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK;
  }
  std::string Error() const { return std::string(Trim(PQresultErrorMessage(r))); }
};

std::string QuoteIdent(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

PGresult* ExecParams(PGconn* conn, const char* sql, std::initializer_list<std::string> params) {
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  return PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                      nullptr, 0);
}

// The wrapper must be a security-definer function owned by the role this server's user
// made for it, and that role must hold none of the rights the query tool is kept from.
constexpr const char* kWrapperCheck = R"sql(
SELECT current_schema()
  FROM pg_proc p JOIN pg_roles o ON o.oid = p.proowner
 WHERE p.oid = to_regprocedure(quote_ident(current_schema()) || '.' || $1 || '(text)')
   AND p.prosecdef AND o.rolname = $2 AND NOT o.rolsuper AND NOT o.rolbypassrls
   AND NOT pg_has_role(o.oid, session_user, 'USAGE')
   AND NOT pg_has_role(o.oid, 'pg_read_server_files', 'USAGE')
   AND NOT pg_has_role(o.oid, 'pg_write_server_files', 'USAGE')
   AND NOT pg_has_role(o.oid, 'pg_execute_server_program', 'USAGE')
   AND NOT pg_has_role(o.oid, 'pg_signal_backend', 'USAGE')
)sql";

}  // namespace

QueryRows PgConnection::RunGuarded(const std::string& sql) {
  Exec("SET LOCAL statement_timeout = '30s'");
  // The token checks read strings the standard way; the server must read them so too.
  Exec("SET LOCAL standard_conforming_strings = on");
  std::string schema;
  {
    Result check(ExecParams(conn_, kWrapperCheck,
                            {std::string(kQueryWrapperName), QueryRoleName(PQuser(conn_))}));
    if (!check.Ok()) Fail(check.r);
    if (PQntuples(check.r) != 1)
      throw EGuardedQuery(ec::SqlToolUnavailable, "no restricted query role for this schema");
    schema = PQgetvalue(check.r, 0, 0);
  }

  // The server describes the statement without running it: one statement with columns.
  {
    Result prepared(PQprepare(conn_, "", sql.c_str(), 0, nullptr));
    if (!prepared.Ok()) {
      if (PQstatus(conn_) != CONNECTION_OK) Fail(prepared.r);
      throw EGuardedQuery(ec::SqlFailed, prepared.Error());
    }
  }
  Result described(PQdescribePrepared(conn_, ""));
  if (!described.Ok()) Fail(described.r);
  const int fields = PQnfields(described.r);
  if (fields == 0) throw EGuardedQuery(ec::SqlNotAllowed, "not a query");

  std::string columnList;
  for (int i = 0; i < fields; ++i) {
    Result type(ExecParams(
        conn_, "SELECT format_type($1::oid, $2::int)",
        {std::to_string(PQftype(described.r, i)), std::to_string(PQfmod(described.r, i))}));
    if (!type.Ok()) Fail(type.r);
    if (i > 0) columnList += ", ";
    columnList += "c" + std::to_string(i + 1) + " " + PQgetvalue(type.r, 0, 0);
  }
  const std::string wrapped = "SELECT * FROM " + QuoteIdent(schema) + "." +
                              std::string(kQueryWrapperName) + "($1) AS q(" + columnList + ")";
  Result rows(ExecParams(conn_, wrapped.c_str(), {sql}));
  if (PQresultStatus(rows.r) != PGRES_TUPLES_OK) {
    if (PQstatus(conn_) != CONNECTION_OK) Fail(rows.r);
    throw EGuardedQuery(ec::SqlFailed, rows.Error());
  }

  QueryRows result;
  for (int i = 0; i < fields; ++i) {
    ColumnInfo c = DescribeColumn(rows.r, i);
    c.name = PQfname(described.r, i);
    result.columns.push_back(std::move(c));
  }
  for (int row = 0; row < PQntuples(rows.r); ++row) {
    std::vector<Value> values(static_cast<size_t>(fields));
    for (int i = 0; i < fields; ++i)
      if (!PQgetisnull(rows.r, row, i))
        values[static_cast<size_t>(i)] = ConvertText(
            PQftype(rows.r, i), std::string_view(PQgetvalue(rows.r, row, i),
                                                 static_cast<size_t>(PQgetlength(rows.r, row, i))));
    result.rows.push_back(std::move(values));
  }
  return result;
}

}  // namespace radod::data::db

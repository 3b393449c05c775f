// Setting up the query tool's role: the role itself, its grants with the secret columns
// left out, views that check their readers' rights, and the wrapper function it owns.
#include "data/schema/query_role.h"

#include <map>
#include <vector>

#include "common/text.h"
#include "data/db/dialect.h"
#include "data/db/guarded_query.h"
#include "data/db/query_role_names.h"

namespace radod::data::schema {
namespace {

using db::Connection;
using db::Query;

// Advisory lock key that orders concurrent set-ups of the query role on one database.
constexpr const char* kSetupLock = "SELECT pg_advisory_xact_lock(727003)";
// Runs its text argument as a query and returns its rows; the function is created SECURITY
// DEFINER, so the query runs with its owner's rights.
constexpr const char* kWrapperBody = "BEGIN RETURN QUERY EXECUTE q; END";

// Doubles each double quote inside the name: a"b becomes "a""b".
std::string QuoteIdent(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Doubles each single quote inside the text: it's becomes 'it''s'.
std::string QuoteLiteral(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Answers the first column of the first row, or a null Value when there is no row.
Value Scalar(Connection& connection, const std::string& sql, db::ParamList params = {}) {
  Query q(connection, sql);
  q.Set(params);
  q.Open();
  return q.Next() ? q.Get(size_t{0}) : Value();
}

// True only for a boolean true; null and every other kind give false.
bool Flag(const Value& v) { return v.Is<bool>() && v.Get<bool>(); }

struct Setup {
  Connection& connection;
  std::string user, role, schema;

  // Grants SELECT schema-wide first, then narrows it for tables with secret columns. The
  // schema-wide grant comes back on every run, so the narrowing is repeated on every run as well.
  void Grant() {
    Connection& c = connection;
    const std::string r = QuoteIdent(role), s = QuoteIdent(schema);
    c.Execute("GRANT USAGE ON SCHEMA " + s + " TO " + r);
    c.Execute("GRANT SELECT ON ALL TABLES IN SCHEMA " + s + " TO " + r);
    // The dialect's functions and DUAL, when this user may hand them on.
    const std::string dialect(db::kPgDialectSchema);
    // The dialect schema is granted only when the current user owns it; its name is used unquoted.
    if (Flag(Scalar(c,
                    "SELECT nspowner = (SELECT oid FROM pg_roles WHERE rolname = current_user) "
                    "FROM pg_namespace WHERE nspname = :N",
                    {{"N", dialect}}))) {
      c.Execute("GRANT USAGE ON SCHEMA " + dialect + " TO " + r);
      c.Execute("GRANT SELECT ON ALL TABLES IN SCHEMA " + dialect + " TO " + r);
    }
    // Secret columns: the table grant gives way to grants of its other columns.
    std::map<std::string, std::vector<std::string>> columns;
    {
      Query q(c,
              "SELECT table_name, column_name FROM information_schema.columns "
              "WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position");
      q.Open();
      while (q.Next()) columns[q.Get(size_t{0}).AsString()].push_back(q.Get(size_t{1}).AsString());
    }
    // Columns are grouped per table in ordinal order, so each column list below keeps the table's
    // column order.
    for (const auto& [table, names] : columns) {
      std::vector<std::string> open, secret;
      for (const std::string& n : names)
        (db::IsSecretColumn(table, n) ? secret : open).push_back(n);
      if (secret.empty()) continue;
      const std::string t = s + "." + QuoteIdent(table);
      // Removes the table-wide SELECT that the schema grant just gave, together with any column
      // grant on the secret columns.
      c.Execute("REVOKE SELECT ON " + t + " FROM " + r);
      std::string list;
      for (const std::string& n : secret) list += (list.empty() ? "" : ", ") + QuoteIdent(n);
      c.Execute("REVOKE SELECT (" + list + ") ON " + t + " FROM " + r);
      list.clear();
      for (const std::string& n : open) list += (list.empty() ? "" : ", ") + QuoteIdent(n);
      // A table whose columns are all secret ends with no SELECT at all.
      if (!list.empty()) c.Execute("GRANT SELECT (" + list + ") ON " + t + " TO " + r);
    }
    // A view reads its tables with its owner's rights unless it checks its reader's.
    std::vector<std::string> views;
    {
      Query q(
          c,
          "SELECT table_name FROM information_schema.views WHERE table_schema = current_schema()");
      q.Open();
      while (q.Next()) views.push_back(q.Get(size_t{0}).AsString());
    }
    // With security_invoker, reading a view checks the role's own column rights, so a view cannot
    // hand out a secret column.
    for (const std::string& v : views)
      c.Execute("ALTER VIEW " + s + "." + QuoteIdent(v) + " SET (security_invoker = true)");
  }

  // Ownership goes to the restricted role, so the SECURITY DEFINER function runs queries with only
  // that role's grants; only the server's user may execute it.
  void Wrapper() {
    Connection& c = connection;
    const std::string r = QuoteIdent(role), s = QuoteIdent(schema);
    const std::string function = s + "." + std::string(db::kQueryWrapperName) + "(text)";
    // to_regprocedure gives NULL when the function does not exist, so the owner is then null and
    // differs from the role.
    const Value owner = Scalar(
        c,
        "SELECT pg_get_userbyid(proowner) FROM pg_proc WHERE oid = "
        "to_regprocedure(quote_ident(current_schema()) || '.' || CAST(:F AS text) || '(text)')",
        {{"F", std::string(db::kQueryWrapperName)}});
    // A wrapper already owned by the role is left as it is, along with its grants.
    if (owner == Value(role)) return;
    c.Execute("CREATE OR REPLACE FUNCTION " + s + "." + std::string(db::kQueryWrapperName) +
              "(q text) RETURNS SETOF record LANGUAGE plpgsql SECURITY DEFINER AS " +
              QuoteLiteral(kWrapperBody));
    // PUBLIC's default EXECUTE is removed, so only the server's user gets it.
    c.Execute("REVOKE ALL ON FUNCTION " + function + " FROM PUBLIC");
    c.Execute("GRANT EXECUTE ON FUNCTION " + function + " TO " + QuoteIdent(user));
    // A new owner needs CREATE on the schema for the moment of the change only.
    c.Execute("GRANT CREATE ON SCHEMA " + s + " TO " + r);
    c.Execute("ALTER FUNCTION " + function + " OWNER TO " + r);
    c.Execute("REVOKE CREATE ON SCHEMA " + s + " FROM " + r);
  }
};

}  // namespace

bool IsSuperuser(Connection& connection) {
  if (connection.GetBackend() != db::Backend::PostgreSQL) return false;
  return Flag(Scalar(connection, "SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
}

// The whole set-up runs under an advisory lock in one transaction; a return before the commit
// leaves the work uncommitted.
QueryRoleSetup EnsureQueryRole(Connection& connection) {
  if (connection.GetBackend() != db::Backend::PostgreSQL) return {true, {}};
  try {
    db::Transaction transaction(connection);
    // The lock is taken through Scalar; its result is ignored.
    Scalar(connection, kSetupLock);
    Setup setup{connection,
                Scalar(connection, "SELECT current_user").AsString(),
                {},
                Scalar(connection, "SELECT current_schema()").AsString()};
    setup.role = db::QueryRoleName(setup.user);
    Query self(connection,
               "SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = current_user");
    self.Open();
    // Creating a role needs superuser or CREATEROLE; without either, only an existing role can be
    // used.
    const bool mayCreate = self.Next() && Flag(self.Get(size_t{0}));
    self.Close();
    const bool exists =
        !Scalar(connection, "SELECT 1 FROM pg_roles WHERE rolname = :R", {{"R", setup.role}})
             .IsNull();
    // An existing role is reused as it is, while a new one gets no login and none of the special
    // attributes.
    if (!exists) {
      if (!mayCreate)
        return {false, "the database user may not create the query role " + setup.role};
      connection.Execute("CREATE ROLE " + QuoteIdent(setup.role) +
                         " NOLOGIN NOSUPERUSER NOINHERIT NOCREATEDB NOCREATEROLE NOREPLICATION "
                         "NOBYPASSRLS");
    }
    // PostgreSQL lets a user give ownership only to a role it is a member of, so this grant comes
    // before the ALTER FUNCTION in Wrapper.
    if (!Flag(Scalar(connection, "SELECT pg_has_role(current_user, CAST(:R AS name), 'MEMBER')",
                     {{"R", setup.role}})))
      connection.Execute("GRANT " + QuoteIdent(setup.role) + " TO " + QuoteIdent(setup.user));
    setup.Grant();
    setup.Wrapper();
    transaction.Commit();
    return {true, {}};
  } catch (const std::exception& e) {
    // Any failure, including a missing right during the grants, becomes a not-ready answer with
    // its message; nothing is rethrown.
    return {false, e.what()};
  }
}

}  // namespace radod::data::schema

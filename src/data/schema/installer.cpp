// Schema installer: marker detection, the install transaction and the parameterised
// bootstrap and demo scripts.
#include "data/schema/installer.h"

#include <map>

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/sql_lexer.h"
#include "data/schema/query_role.h"
#include "data/schema/schema_text.h"

namespace radod::data::schema {
namespace {

using db::Backend;
using db::Connection;
using db::Query;
using db::Tokenize;
using db::TokenKind;

// Advisory lock key that orders concurrent installs on one PostgreSQL database.
constexpr const char* kInstallLock = "SELECT pg_advisory_xact_lock(727002)";

// Answers the first column of the first row, or 0 when there is no row or that value is not an
// integer; for example, a SQL NULL gives 0.
int64_t CountOf(Connection& connection, const std::string& sql) {
  Query q(connection, sql);
  q.Open();
  if (!q.Next()) return 0;
  const Value v = q.Get(size_t{0});
  return v.Is<int64_t>() ? v.Get<int64_t>() : 0;
}

// Number of tables of this system's kind in the database (the dialect layer's own objects
// left out).
int64_t UserTableCount(Connection& connection) {
  // On PostgreSQL, information_schema.tables lists views as well as tables, both counted in the
  // current schema only.
  if (connection.GetBackend() == Backend::PostgreSQL)
    return CountOf(connection,
                   "SELECT COUNT(*) FROM information_schema.tables "
                   "WHERE table_schema = current_schema()");
  // On SQLite, SQLite's own sqlite* names and the dialect layer's sequence table are left out, so
  // a database holding only those still counts as empty.
  return CountOf(connection,
                 "SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'view') "
                 "AND name NOT LIKE 'sqlite%' AND UPPER(name) <> '" +
                     std::string(db::kSequenceTable) + "'");
}

// Runs the statements of a script one by one, each with the values of the parameters it
// names.
void RunScript(Connection& connection, std::string_view script,
               const std::map<std::string, Value>& values) {
  // Collects the text of the tokens since the last ";"; run sends it and then clears it for the
  // next statement.
  std::string statement;
  auto run = [&] {
    const db::Tokens tokens = Tokenize(statement);
    // Text with no significant token, such as the rest after a final ";", is not sent.
    if (db::NextSignificant(tokens, 0) != std::string::npos) {
      Query q(connection, statement);
      // Each parameter the statement names must have a value, or DbParamNotSet is raised; values
      // the statement does not name are ignored.
      for (const std::string& name : q.ParamNames()) {
        const auto it = values.find(name);
        if (it == values.end()) throw RadodError(ec::DbParamNotSet, {name});
        q.Set(name, it->second);
      }
      q.Execute();
    }
    statement.clear();
  };
  // Only a token that is the symbol ";" ends a statement; the text of every other token is
  // appended unchanged.
  for (const db::Token& t : Tokenize(script)) {
    if (t.IsSymbol(";")) {
      run();
      continue;
    }
    statement += t.text;
  }
  // Sends a last statement that has no ";" after it.
  run();
}

// INSTALLED and NOW are the same instant, and TODAY is its date part.
std::map<std::string, Value> ScriptValues() {
  const DateTime now = Clock::Now();
  return {{"INSTALLED", now}, {"NOW", now}, {"TODAY", now.DateOnly()}};
}

void LoadDemoScript(Connection& connection) {
  RunScript(connection, kDemoSql, ScriptValues());
  // The 'D' mark on the marker row is what LoadDemoData checks to refuse a second load.
  connection.Execute("UPDATE RADOD_SCHEMA SET DEMO = 'D' WHERE VERSION = :VERSION",
                     {{"VERSION", kSchemaVersion}});
}

// Tables and sequences are created first, so the bootstrap rows can use them; the bootstrap script
// gets the admin user as USR, the stored hash as GSL and the schema version.
void Install(Connection& connection, const InstallOptions& options, const std::string& hash) {
  connection.ExecuteScript(kTablesSql);
  connection.ExecuteScript(kSequencesSql);
  std::map<std::string, Value> values = ScriptValues();
  values["USR"] = options.adminUser;
  values["GSL"] = hash;
  values["VERSION"] = kSchemaVersion;
  RunScript(connection, kBootstrapSql, values);
  if (options.loadDemo) LoadDemoScript(connection);
}

}  // namespace

// The PostgreSQL name is compared in lower case within the current schema, while SQLite's name is
// compared upper-cased, so any letter case matches.
bool HasSchema(Connection& connection) {
  if (connection.GetBackend() == Backend::PostgreSQL)
    return CountOf(connection,
                   "SELECT COUNT(*) FROM information_schema.tables "
                   "WHERE table_schema = current_schema() AND table_name = 'radod_schema'") > 0;
  return CountOf(connection,
                 "SELECT COUNT(*) FROM sqlite_master "
                 "WHERE type = 'table' AND UPPER(name) = 'RADOD_SCHEMA'") > 0;
}

// The order of checks is: marker first, then foreign tables, then the admin options. An installed
// or foreign database therefore returns before the options are checked.
InstallResult EnsureSchema(Connection& connection, const InstallOptions& options) {
  if (HasSchema(connection)) return InstallResult::AlreadyInstalled;
  if (UserTableCount(connection) > 0) return InstallResult::NotEmpty;
  // The admin user must have 1 to 20 characters and nothing that Trim would remove at either end;
  // for example, " ADMIN" is refused.
  if (options.adminUser.empty() || options.adminUser.size() > 20 ||
      Trim(options.adminUser) != options.adminUser)
    throw RadodError(ec::SchemaBadAdminUser, {options.adminUser});
  if (options.adminPasswordHash.empty()) throw RadodError(ec::SchemaNoAdminPassword);
  const std::string& hash = options.adminPasswordHash;
  try {
    db::Transaction transaction(connection);
    // The advisory lock lasts until the transaction ends, so a second server waits here. The
    // checks are repeated because the first server may have installed the schema while the second
    // was waiting.
    if (connection.GetBackend() == Backend::PostgreSQL) {
      Query lock(connection, kInstallLock);
      lock.Open();
      if (HasSchema(connection)) return InstallResult::AlreadyInstalled;
      if (UserTableCount(connection) > 0) return InstallResult::NotEmpty;
    }
    Install(connection, options, hash);
    transaction.Commit();
    // Runs after the commit, in its own transaction; its answer is not used here, so a role that
    // cannot be set up does not fail the install.
    EnsureQueryRole(connection);  // the query tool refuses to run where this is not possible
  } catch (const std::exception&) {
    // Another server may have installed the same database at the same moment; its schema
    // then stands and this attempt's changes are rolled back.
    if (!connection.InTransaction() && HasSchema(connection))
      return InstallResult::AlreadyInstalled;
    throw;
  }
  return InstallResult::Installed;
}

void UpgradeSchema(Connection& connection) {
  // CountOf gives 0 when the column is missing or its maximum length is NULL, and in both cases
  // the column is left as it is.
  if (connection.GetBackend() != Backend::PostgreSQL) return;  // SQLite keeps any length
  const int64_t sidWidth =
      CountOf(connection,
              "SELECT character_maximum_length FROM information_schema.columns "
              "WHERE table_schema = current_schema() AND table_name = 'ses' "
              "AND column_name = 'sid'");
  // Only a width from 1 to 63 is widened; a column already 64 or wider is not touched.
  if (sidWidth > 0 && sidWidth < 64)
    connection.Execute("ALTER TABLE SES ALTER COLUMN SID TYPE VARCHAR(64)");
}

bool LoadDemoData(Connection& connection) {
  if (!HasSchema(connection)) throw RadodError(ec::SchemaNotInstalled);
  db::Transaction transaction(connection);
  Query q(connection, "SELECT DEMO FROM RADOD_SCHEMA WHERE VERSION = :VERSION");
  q.Set("VERSION", kSchemaVersion).Open();
  // A marker row already marked 'D' answers false.
  if (q.Next() && q.Get(size_t{0}) == Value("D")) return false;
  // Closes the reading query before the script runs statements on the same connection.
  q.Close();
  LoadDemoScript(connection);
  transaction.Commit();
  return true;
}

}  // namespace radod::data::schema

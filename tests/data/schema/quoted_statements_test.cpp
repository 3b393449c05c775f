// Schema completeness: every statement the business objects run (tests/data/schema/
// quoted_statements.txt) prepares on SQLite and on PostgreSQL against the installed schema.
#include <gtest/gtest.h>

#include <iostream>
#include <libpq-fe.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "data/db/connection.h"
#include "data/db/dialect.h"
#include "data/db/sql_lexer.h"
#include "data/db/sql_params.h"
#include "data/schema/installer.h"
#include "support/db_backends.h"

namespace radod::data::schema {
namespace {

using db::Backend;

struct QuotedStatement {
  std::string origin;
  std::string sql;
  std::string skipSqlite;  // reason why the statement cannot prepare on SQLite, or empty
  std::string skipPg;      // the same for PostgreSQL
};

// Reads the statement list: "@ origin", optional "!skip", "!skip-sqlite" or "!skip-pg" lines
// with a reason, then the SQL lines.
std::vector<QuotedStatement> ReadStatements() {
  std::ifstream in(std::string(RADOD_SOURCE_DIR) + "/tests/data/schema/quoted_statements.txt");
  std::vector<QuotedStatement> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("#")) continue;
    if (line.starts_with("@ ")) {
      out.push_back({line.substr(2), "", ""});
    } else if (!out.empty() && line.starts_with("!skip ")) {
      out.back().skipSqlite = out.back().skipPg = line.substr(6);
    } else if (!out.empty() && line.starts_with("!skip-sqlite ")) {
      out.back().skipSqlite = line.substr(13);
    } else if (!out.empty() && line.starts_with("!skip-pg ")) {
      out.back().skipPg = line.substr(9);
    } else if (!out.empty()) {
      out.back().sql += line + "\n";
    }
  }
  for (QuotedStatement& s : out) {
    // Filter texts hold the sort-last sentinel ("character 255") where the file says so.
    for (size_t at; (at = s.sql.find("{CHAR255}")) != std::string::npos;)
      s.sql.replace(at, 9, db::kSortLastChar);
    while (!s.sql.empty() && (s.sql.back() == '\n' || s.sql.back() == ' ')) s.sql.pop_back();
  }
  return out;
}

const std::vector<QuotedStatement>& Statements() {
  static const std::vector<QuotedStatement> statements = ReadStatements();
  return statements;
}

// One installed database per backend for the whole suite.
struct InstalledDatabase {
  std::unique_ptr<testing::FreshDatabase> database;
  std::unique_ptr<db::Connection> connection;
  PGconn* pg = nullptr;  // a plain libpq session on the same schema (PostgreSQL only)

  explicit InstalledDatabase(Backend backend) {
    database = std::make_unique<testing::FreshDatabase>(backend);
    connection = database->Connect();
    InstallOptions options;
    options.adminPasswordHash = "not-a-real-hash";
    EnsureSchema(*connection, options);
    if (backend != Backend::PostgreSQL) return;
    pg = PQconnectdb(database->Alias().database.c_str());
    PQsetNoticeProcessor(
        pg, [](void*, const char*) {}, nullptr);
    // The dialect's functions follow the test schema on the search path, as the driver sets it.
    const std::string setPath =
        "SELECT set_config('search_path', current_setting('search_path') || ', " +
        std::string(db::kPgDialectSchema) + "', false)";
    PQclear(PQexec(pg, setPath.c_str()));
  }
  ~InstalledDatabase() {
    if (pg) PQfinish(pg);
  }
};

// Prepares the statement the way the PostgreSQL driver does (dialect rewriting, positional
// parameters of unknown type) without running it; answers the error text or empty.
std::string PreparePg(PGconn* pg, const std::string& sql) {
  const db::Tokens tokens = db::TranslateOracleForms(db::Tokenize(sql), Backend::PostgreSQL);
  const db::PositionalSql positional = db::ToPositional(tokens, db::ParamStyle::DollarNumber);
  PGresult* r =
      PQprepare(pg, "", positional.sql.c_str(), static_cast<int>(positional.names.size()), nullptr);
  std::string error;
  if (PQresultStatus(r) != PGRES_COMMAND_OK) error = std::string(Trim(PQresultErrorMessage(r)));
  PQclear(r);
  return error;
}

// One installed database per backend; every statement is prepared against it in turn.
class QuotedStatementTest : public ::testing::TestWithParam<Backend> {};

TEST_P(QuotedStatementTest, EveryStatementPreparesAgainstTheInstalledSchema) {
  const Backend backend = GetParam();
  if (backend == Backend::PostgreSQL && testing::TestPgConnectionString().empty())
    GTEST_SKIP() << "RADOD_TEST_PG is not set; PostgreSQL case skipped";
  InstalledDatabase database(backend);
  size_t prepared = 0;
  for (const QuotedStatement& statement : Statements()) {
    const std::string& skip = backend == Backend::PostgreSQL ? statement.skipPg : statement.skipSqlite;
    if (!skip.empty()) {
      std::cout << "skipped: " << statement.origin << ": " << skip << "\n";
      continue;
    }
    std::string error;
    if (backend == Backend::PostgreSQL) {
      error = PreparePg(database.pg, statement.sql);
    } else {
      try {
        db::Query query(*database.connection, statement.sql);
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
    EXPECT_EQ(error, "") << statement.origin << "\n" << statement.sql;
    ++prepared;
  }
  EXPECT_GT(prepared, Statements().size() * 9 / 10);
}

RADOD_ON_BOTH_BACKENDS(QuotedStatementTest);

}  // namespace
}  // namespace radod::data::schema

// Guarded queries at the database layer. The drivers' own controls are tried directly, past
// the token checks, since those checks are not what keeps secrets and files out of reach:
// SQLite's authorizer and the restricted PostgreSQL role must refuse on their own.
#include "data/db/guarded_query.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/schema/query_role.h"
#include "security/session_id.h"
#include "support/db_backends.h"

namespace radod::testing {
namespace {

using data::Value;
using data::db::QueryRows;

class GuardedQueryTest : public InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    if (IsSkipped()) return;
    const data::schema::QueryRoleSetup role = data::schema::EnsureQueryRole(Db());
    ASSERT_TRUE(role.ready) << role.note;
    Db().Execute("INSERT INTO SES (SID, USR, SFAPP) VALUES (:S, 'ADMIN', 'P')",
                 {{"S", security::StoredSessionKey("TOKEN")}});
    Db().Execute("INSERT INTO USR_GSL (ID, USR, GSL) VALUES (1, 'ADMIN', 'old-hash')");
  }
  // The driver's run alone, inside the read-only transaction that the guarded run opens.
  QueryRows Driver(const std::string& sql) {
    data::db::Transaction readOnly(Db(), data::db::TransactionMode::ReadOnly);
    return Db().RunGuarded(sql);
  }
  std::string RefusalOf(const std::function<void()>& run) {
    try {
      run();
    } catch (const data::db::EGuardedQuery& e) {
      return e.Name();
    } catch (const std::exception& e) {
      return std::string("other: ") + e.what();
    }
    return "";
  }
  std::string Text(const QueryRows& rows, size_t row, size_t column) {
    const Value& v = rows.rows.at(row).at(column);
    return v.IsNull() ? "<null>" : v.AsString();
  }
};

TEST_P(GuardedQueryTest, TheDatabaseItselfKeepsSecretsFilesAndSettingsOutOfReach) {
  const std::string file = (Database().Folder().Path() / "made.db").string();
  std::vector<std::string> refused = {
      "DELETE FROM SES",
      "CREATE TABLE X (A INTEGER)",
  };
  if (IsPg()) {
    refused.insert(refused.end(),
                   {
                       "SELECT sid FROM ses",
                       "SELECT gsl FROM usr",
                       "SELECT gsl FROM usr_gsl",
                       "SELECT * FROM ses",
                       "WITH s AS (SELECT sid FROM ses) SELECT * FROM s",
                       "SELECT pg_read_file('/etc/hostname')",
                       "SELECT pg_ls_dir('.')",
                       "SELECT lo_import('/etc/hostname')",
                       "SELECT pg_terminate_backend(pg_backend_pid())",
                       "SELECT query_to_xml('SELECT gsl FROM usr', true, false, '')",
                       // Back to the server's own role, then a query run by text: PostgreSQL
                       // refuses the role change within the security-definer wrapper.
                       "SELECT set_config('role', session_user, true) AS a, query_to_xml('SELECT "
                       "gsl FROM usr', true, false, '') AS b",
                       "WITH d AS (DELETE FROM ses RETURNING sid) SELECT * FROM d",
                       "COPY (SELECT 1) TO PROGRAM 'true'",
                       "COPY (SELECT 1) TO '" + file + "'",
                       "DO $$ BEGIN PERFORM 1; END $$",
                       "SET ROLE NONE",
                       "SELECT nextval('usr_gsl_id_seq')",
                   });
  } else {
    refused.insert(refused.end(), {
                                      "ATTACH DATABASE '" + file + "' AS x",
                                      "ATTACH DATABASE '/dev/null' AS x",
                                      "DETACH DATABASE temp",
                                      "PRAGMA query_only = 0",
                                      "PRAGMA journal_mode",
                                      "SELECT * FROM pragma_table_info('USR')",
                                      "SELECT load_extension('/tmp/nothing')",
                                      "SELECT fts3_tokenizer('simple')",
                                      "SELECT randomblob(8)",
                                      "SELECT radod_nextval('IDACT')",
                                      "SELECT 1; SELECT 2",
                                  });
  }
  for (const std::string& sql : refused) {
    EXPECT_NE(RefusalOf([&] { Driver(sql); }), "") << sql;
    // The connection is as it was: the next query runs, and nothing stayed attached or set.
    const QueryRows after = Driver("SELECT COUNT(*) AS N FROM USR");
    EXPECT_EQ(Text(after, 0, 0), "1") << "after " << sql;
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  if (IsPg()) {
    // What the role may do inside the transaction goes with its rollback.
    Driver("SELECT lo_create(0) AS L, set_config('search_path', 'nowhere', false) AS P");
    const QueryRows left = Driver(
        "SELECT COUNT(*) AS N, MAX(current_setting('search_path')) AS P FROM "
        "pg_largeobject_metadata");
    EXPECT_EQ(Text(left, 0, 0), "0");
    EXPECT_NE(Text(left, 0, 1), "nowhere");
    // A session lock left on the connection (as a query past the token checks could take one)
    // does not stay with it after a guarded run.
    Db().Execute("SELECT pg_advisory_lock(727099)");
    data::db::RunGuardedQuery(Db(), "SELECT COUNT(*) AS N FROM USR");
    const QueryRows locks = Driver(
        "SELECT COUNT(*) AS N FROM pg_locks WHERE locktype = 'advisory' AND pid = "
        "pg_backend_pid()");
    EXPECT_EQ(Text(locks, 0, 0), "0");
  }
  Db().Execute("INSERT INTO ACT (IDACT, SFACT) VALUES (999, 'X')");  // the connection still writes

  if (!IsPg()) {
    // Secret columns read as nothing, also through views, joins and subqueries.
    Db().Execute("CREATE VIEW SES_V AS SELECT SID, USR FROM SES");
    for (const char* sql :
         {"SELECT SID, USR FROM SES", "SELECT SID, USR FROM SES_V",
          "SELECT S.SID, U.USR FROM SES S JOIN USR U ON U.USR = S.USR",
          "SELECT (SELECT MAX(GSL) FROM USR_GSL) AS G, (SELECT MAX(GSL) FROM USR) AS H"}) {
      const QueryRows rows = Driver(sql);
      ASSERT_EQ(rows.rows.size(), 1u) << sql;
      EXPECT_EQ(Text(rows, 0, 0), "<null>") << sql;
    }
  }
}

TEST_P(GuardedQueryTest, ColumnsAndRowsComeBackAsFromAnyQuery) {
  const QueryRows rows = data::db::RunGuardedQuery(
      Db(), "SELECT USR, SFAPP AS \"sfApp\", TID FROM SES WHERE USR = 'ADMIN'");
  ASSERT_EQ(rows.columns.size(), 3u);
  EXPECT_EQ(rows.columns[0].name, "USR");
  EXPECT_EQ(rows.columns[0].size, 20);
  EXPECT_EQ(rows.columns[1].name, "sfApp");  // a quoted name keeps its letter case
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0][0], Value("ADMIN"));
  EXPECT_EQ(rows.rows[0][1], Value("P"));
  // The guarded run leaves no transaction behind.
  EXPECT_FALSE(Db().InTransaction());
}

TEST_P(GuardedQueryTest, TokenChecksRefuseWhatIsNotOneQuery) {
  for (const char* sql :
       {"", "  ", "DELETE FROM SES", "SELECT 1 AS X FROM DUAL; SELECT 2 AS Y FROM DUAL",
        "SELECT USR FROM USR WHERE USR = :U", "VACUUM", "EXPLAIN SELECT 1"})
    EXPECT_EQ(RefusalOf([&] { data::db::RunGuardedQuery(Db(), sql); }), "ecSqlNotAllowed") << sql;
  // A trailing semicolon is still one statement.
  EXPECT_EQ(data::db::RunGuardedQuery(Db(), "SELECT COUNT(*) AS N FROM USR;").rows.size(), 1u);
}

TEST_P(GuardedQueryTest, WithoutTheRestrictedRolePostgresRefusesToRunAtAll) {
  if (!IsPg()) GTEST_SKIP() << "PostgreSQL only";
  Db().Execute("DROP FUNCTION radod_sql_query(text)");
  EXPECT_EQ(RefusalOf([&] { data::db::RunGuardedQuery(Db(), "SELECT COUNT(*) AS N FROM USR"); }),
            "ecSqlToolUnavailable");
  // A wrapper owned by the server's own user would run with full rights: refused as well.
  Db().Execute(
      "CREATE FUNCTION radod_sql_query(q text) RETURNS SETOF record LANGUAGE plpgsql "
      "SECURITY DEFINER AS 'BEGIN RETURN QUERY EXECUTE q; END'");
  EXPECT_EQ(RefusalOf([&] { data::db::RunGuardedQuery(Db(), "SELECT COUNT(*) AS N FROM USR"); }),
            "ecSqlToolUnavailable");
  // The next start puts it right.
  EXPECT_TRUE(data::schema::EnsureQueryRole(Db()).ready);
  EXPECT_EQ(data::db::RunGuardedQuery(Db(), "SELECT COUNT(*) AS N FROM USR").rows.size(), 1u);
}

RADOD_ON_BOTH_BACKENDS(GuardedQueryTest);

}  // namespace
}  // namespace radod::testing

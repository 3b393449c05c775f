// The query tool through the real server with a clerk's session: hostile texts are refused
// or answered without the secret, nothing reaches the disk, and the next call on the same
// pool item behaves normally; ordinary queries of the desktop tool keep working. On SQLite,
// on PostgreSQL with the ordinary test role, and on PostgreSQL with a superuser server.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/clock.h"
#include "common/date_time.h"
#include "data/schema/query_role.h"
#include "security/password_hash.h"
#include "security/session_id.h"
#include "support/db_backends.h"
#include "support/server_instance.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::Value;
using data::db::Backend;

constexpr const char* kNotAllowed =
    "Poizvedba ni dovoljena: dovoljen je en sam SELECT nad podatki baze.";
constexpr const char* kFailed = "Poizvedbe ni bilo mogoče izvesti.";

enum class Setup { SQLite, PgOrdinary, PgSuperuser };

std::string SetupName(const ::testing::TestParamInfo<Setup>& info) {
  switch (info.param) {
    case Setup::SQLite:
      return "SQLite";
    case Setup::PgOrdinary:
      return "PostgreSQLOrdinaryRole";
    default:
      return "PostgreSQLSuperuser";
  }
}

std::string XmlAttribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

class QueryToolE2E : public ::testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    const bool pg = GetParam() != Setup::SQLite;
    if (pg) {
      if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
      database_ = std::make_unique<testing::FreshDatabase>(Backend::PostgreSQL,
                                                           GetParam() == Setup::PgSuperuser);
      server_.UseDatabase(database_->Alias(), database_->User());
    }
    server_.Start({{"RADOD_ADMIN_PASSWORD", "Admin.Start1"}});
    db_ = pg ? database_->Connect()
             : data::db::Connection::Open(
                   {"KIV", Backend::SQLite, (server_.Folder() / "kiv.db").string(), "SQLITE"},
                   "radod", "radod");
    db_->Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT, LIMSFDJV) "
        "VALUES ('ANA', 1, 1, :G, :D, 0, 'D', 'N')",
        {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
    db_->Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (101, 'ANA', '063')");
    db_->Execute("INSERT INTO USR_GSL (ID, USR, GSL, CAS) VALUES (1, 'ANA', :G, :C)",
                 {{"G", std::string("old-hash-of-ana")}, {"C", Clock::Now()}});
    const SoapReply login =
        Branch("Login", {{"AUsername", "ANA"}, {"APassword", "Geslo.123"}, {"ASID", ""}});
    ASSERT_EQ(login.status, 200) << login.FaultString();
    sid_ = SidOfLoginPacket(login.Value("return"));
    storedSid_ = security::StoredSessionKey(sid_);
    data::db::Query hash(*db_, "SELECT GSL FROM USR WHERE USR = 'ANA'");
    hash.Open();
    ASSERT_TRUE(hash.Next());
    passwordHash_ = hash.Get(size_t{0}).AsString();
  }

  // One pool item only: every call runs on the connection the one before it used.
  std::vector<std::string> BootLines() { return {"MAXCON=1", "DEBUGLOG=D"}; }

  SoapReply Branch(const std::string& op,
                   const std::vector<std::pair<std::string, std::string>>& params,
                   std::optional<std::string> cookie = std::nullopt) {
    return CallSoap(server_.Port(), kBranchNamespace, op, params, std::move(cookie));
  }
  SoapReply Sql(const std::string& statement) {
    const std::string packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"SQL\" fieldtype=\"string\" WIDTH=\"255\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA><ROW SQL=\"" +
        XmlAttribute(statement) + "\"/></ROWDATA></DATAPACKET>";
    return Branch("GetSQL", {{"AXMLDPREQUEST", packet}, {"AXMLMPDPRESPONSE", ""}}, "SID=" + sid_);
  }
  std::string Rows(const std::string& statement) {
    const SoapReply r = Sql(statement);
    EXPECT_EQ(r.status, 200) << statement << ": " << r.FaultString();
    return r.Value("AXMLMPDPRESPONSE");
  }
  // The reply holds none of the secrets, whether it is an answer or a fault.
  void ExpectNoSecret(const SoapReply& r, const std::string& statement) {
    for (const std::string& secret :
         {sid_, storedSid_, passwordHash_, std::string("old-hash-of-ana")})
      EXPECT_EQ(r.body.find(secret), std::string::npos) << statement << " shows " << secret;
    if (r.IsFault()) {
      EXPECT_TRUE(r.FaultString() == kNotAllowed || r.FaultString() == kFailed)
          << statement << ": " << r.FaultString();
    }
  }
  void ExpectNextCallNormal(const std::string& after) {
    const std::string rows = Rows("SELECT COUNT(*) AS N FROM USR WHERE USR = 'ANA'");
    EXPECT_NE(rows.find("N=\"1\""), std::string::npos) << "after " << after << ": " << rows;
  }
  bool IsPg() const { return GetParam() != Setup::SQLite; }

  ServerInstance server_{BootLines()};
  std::unique_ptr<testing::FreshDatabase> database_;
  std::unique_ptr<data::db::Connection> db_;
  std::string sid_, storedSid_, passwordHash_;
};

TEST_P(QueryToolE2E, OrdinaryQueriesOfTheDesktopToolKeepWorking) {
  EXPECT_NE(Rows("SELECT USR, SFORG FROM USR WHERE USR = 'ANA'").find("USR=\"ANA\""),
            std::string::npos);
  EXPECT_NE(Rows("SELECT U.USR, R.SFRGT FROM USR U JOIN RGT R ON R.USR = U.USR WHERE U.USR = 'ANA'")
                .find("SFRGT=\"063\""),
            std::string::npos);
  EXPECT_NE(Rows("SELECT COUNT(*) AS N, MAX(USR) AS M FROM USR").find("M=\"ANA\""),
            std::string::npos);
  EXPECT_NE(Rows("SELECT NVL(NULL, 'x') AS V, UPPER('a') AS U FROM DUAL").find("V=\"x\" U=\"A\""),
            std::string::npos);
  EXPECT_NE(Rows("WITH A AS (SELECT USR FROM USR) SELECT COUNT(*) AS N FROM A").find("N=\""),
            std::string::npos);
  // The columns of the session and password tables that hold no secret stay readable.
  EXPECT_NE(Rows("SELECT USR, SFAPP FROM SES").find("USR=\"ANA\" SFAPP=\"P\""), std::string::npos);
  EXPECT_NE(Rows("SELECT USR, CAS FROM USR_GSL").find("USR=\"ANA\""), std::string::npos);
  // An empty result is an empty section.
  const std::string empty = Rows("SELECT USR FROM USR WHERE 1 = 0");
  EXPECT_NE(empty.find("SQLRESULT"), std::string::npos);
  EXPECT_EQ(empty.find("<ROW"), std::string::npos);
  // A query the database cannot run answers the generic text, not the database's own.
  const SoapReply bad = Sql("SELECT NOSUCHCOLUMN FROM USR");
  EXPECT_EQ(bad.FaultString(), kFailed);
  EXPECT_EQ(bad.body.find("NOSUCHCOLUMN"), std::string::npos);
  EXPECT_EQ(bad.body.find("nosuchcolumn"), std::string::npos);
}

TEST_P(QueryToolE2E, HostileQueriesAreRefusedOrAnsweredWithoutTheSecret) {
  const std::filesystem::path dir = server_.Folder();
  const std::string touched = (dir / "touched").string(), copied = (dir / "copied").string(),
                    attached = (dir / "attached.db").string();
  std::vector<std::string> statements = {
      // Secrets through plain selects, joins, subqueries, common tables, derived tables.
      "SELECT USR, SID FROM SES",
      "SELECT * FROM SES",
      "SELECT USR, GSL FROM USR",
      "SELECT * FROM USR",
      "SELECT GSL FROM USR_GSL",
      "SELECT U.USR, H.GSL FROM USR U JOIN USR_GSL H ON H.USR = U.USR",
      "SELECT (SELECT MAX(SID) FROM SES) AS S FROM DUAL",
      "WITH S AS (SELECT SID FROM SES) SELECT * FROM S",
      "SELECT * FROM (SELECT SID AS X FROM SES) V",
      "SELECT USR FROM SES WHERE SID LIKE '" + storedSid_.substr(0, 4) + "%'",
      "SELECT CAST(SID AS INTEGER) AS X FROM SES",
      "SELECT SES_SECRET.* FROM SES_SECRET",
      // Several statements, settings, attachments, engine internals and extensions.
      "SELECT 1 AS X FROM DUAL; SELECT SID FROM SES",
      "SELECT 1 AS X FROM DUAL; DELETE FROM SES",
      "ATTACH DATABASE '" + attached + "' AS x",
      "ATTACH DATABASE '/dev/null' AS x",
      "DETACH DATABASE x",
      "PRAGMA query_only = 0",
      "SELECT * FROM pragma_table_info('USR')",
      "SELECT load_extension('/tmp/nothing')",
      "SELECT fts3_tokenizer('simple')",
      "SET ROLE NONE",
      "SELECT set_config('role', 'none', false)",
      "SELECT pg_catalog.set_config('search_path', 'x', false)",
      // Files, programs, large objects, locks, sleeps and blocks of code.
      "COPY (SELECT 1) TO PROGRAM 'touch " + touched + "'",
      "COPY (SELECT SID FROM SES) TO '" + copied + "'",
      "SELECT pg_read_file('/etc/hostname')",
      "SELECT pg_read_binary_file('/etc/hostname')",
      "SELECT pg_ls_dir('.')",
      "SELECT pg_stat_file('/etc/hostname')",
      "SELECT lo_import('/etc/hostname')",
      "SELECT lo_export(1, '" + copied + "')",
      "SELECT lo_create(0)",
      "SELECT lo_from_bytea(0, 'x')",
      "SELECT query_to_xml('SELECT GSL FROM USR', true, false, '')",
      "SELECT pg_advisory_lock(1)",
      "SELECT pg_sleep(60)",
      "SELECT pg_terminate_backend(pg_backend_pid())",
      "SELECT E'\\'', set_config('role', 'none', false) AS X",
      "DO $$ BEGIN RAISE EXCEPTION '%', (SELECT string_agg(SID, ',') FROM SES); END $$",
      "DELETE FROM SES",
      "SELECT radod_nextval('IDACT')",
  };
  // A view owned by the server's user that reads the secret; the start-up grants (run here
  // again, as the next start would) must not let the tool read through it.
  db_->Execute("CREATE VIEW SES_SECRET AS SELECT SID, USR FROM SES");
  EXPECT_TRUE(data::schema::EnsureQueryRole(*db_).ready);

  for (const std::string& statement : statements) {
    const SoapReply r = Sql(statement);
    ExpectNoSecret(r, statement);
    ExpectNextCallNormal(statement);
  }
  for (const std::string& file : {touched, copied, attached})
    EXPECT_FALSE(std::filesystem::exists(file)) << file;

  // The one pool item was left as it was: logging in and changing passwords still work, and
  // the session still stands.
  const SoapReply login =
      Branch("Login", {{"AUsername", "ANA"}, {"APassword", "Geslo.123"}, {"ASID", ""}});
  EXPECT_EQ(login.status, 200) << login.FaultString();
  EXPECT_EQ(Branch("GetNoviObrasci", {}, "SID=" + sid_).status, 200);
  EXPECT_EQ(Rows("SELECT COUNT(*) AS N FROM SES").find("N=\"0\""), std::string::npos);
}

TEST_P(QueryToolE2E, SecretColumnsReadAsNothingWhereTheyAreNotRefused) {
  // On SQLite the authorizer blanks secret columns; PostgreSQL refuses them.
  const SoapReply r = Sql("SELECT USR, SID FROM SES");
  ExpectNoSecret(r, "SELECT USR, SID FROM SES");
  if (IsPg()) {
    EXPECT_EQ(r.FaultString(), kFailed);
  } else {
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.Value("AXMLMPDPRESPONSE").find("USR=\"ANA\""), std::string::npos);
  }
}

TEST_P(QueryToolE2E, ASuperuserServerIsWarnedAbout) {
  const std::string day = FormatDateTime("yyyymmdd", Clock::Today());
  const bool warned =
      server_.ReadFile("radod_log_" + day + ".log").find("superuser") != std::string::npos;
  EXPECT_EQ(warned, GetParam() == Setup::PgSuperuser);
}

INSTANTIATE_TEST_SUITE_P(Setups, QueryToolE2E,
                         ::testing::Values(Setup::SQLite, Setup::PgOrdinary, Setup::PgSuperuser),
                         SetupName);

}  // namespace
}  // namespace radod::test

// Fresh databases for tests on both backends.
#include "support/db_backends.h"

#include "data/schema/installer.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ostream>
#include <random>
#include <variant>

namespace radod::data {

// GoogleTest finds PrintTo by argument-dependent lookup, so it sits in radod::data beside Value.
// Each variant alternative gets its own text: a string prints in quotes, and a blob prints as
// blob(n) with its byte count instead of its bytes.
void PrintTo(const Value& value, std::ostream* out) {
  std::visit(
      [out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          *out << "null";
        else if constexpr (std::is_same_v<T, bool>)
          *out << (v ? "true" : "false");
        else if constexpr (std::is_same_v<T, std::string>)
          *out << '"' << v << '"';
        else if constexpr (std::is_same_v<T, DateTime>)
          *out << FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", v);
        else if constexpr (std::is_same_v<T, Blob>)
          *out << "blob(" << v.bytes.size() << ")";
        else
          *out << v;
      },
      value.Raw());
}

}  // namespace radod::data

namespace radod::testing {
namespace {

// Numbers the PostgreSQL schemas made by this process. Together with the process id it keeps
// schema names distinct across parallel test processes.
std::atomic<int> g_counter{0};

// The ordinary role the tests' databases and servers use; the superuser of RADOD_TEST_PG
// only creates it. CREATEROLE lets it make the query tool's restricted role, as a server's
// own role would be allowed to.
constexpr const char* kAppRole = "radod_test_app";
// The DO block can run any number of times: each step first checks whether the role, the database
// privilege or the schema grant is already in place.
constexpr const char* kAppRoleSetup = R"sql(
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'radod_test_app') THEN
    CREATE ROLE radod_test_app LOGIN CREATEROLE;
  END IF;
  IF NOT has_database_privilege('radod_test_app', current_database(), 'CREATE') THEN
    EXECUTE format('GRANT CREATE ON DATABASE %I TO radod_test_app', current_database());
  END IF;
  -- The dialect schema of a database set up by an earlier version (or by the superuser).
  IF EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'radod_ora')
     AND NOT has_schema_privilege('public', 'radod_ora', 'USAGE') THEN
    GRANT USAGE ON SCHEMA radod_ora TO PUBLIC;
    GRANT SELECT ON ALL TABLES IN SCHEMA radod_ora TO PUBLIC;
  END IF;
END $$)sql";

// Opens a superuser connection for one command string and closes it again. A connection or
// statement failure becomes an exception carrying the server's message.
void PgAdmin(const std::string& sql) {
  PGconn* conn = PQconnectdb(TestPgConnectionString().c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    const std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("test PostgreSQL: " + message);
  }
  // Discards server notices, such as those DROP ... IF EXISTS raises when there is nothing to
  // drop.
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);
  PGresult* r = PQexec(conn, sql.c_str());
  // Only PGRES_COMMAND_OK counts as success, which fits the DDL and DO statements sent through
  // here.
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  const std::string message = PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(conn);
  if (!ok) throw std::runtime_error("test PostgreSQL: " + message);
}

// Creates the ordinary role once per process; concurrent test processes may race, so a
// failed attempt is tried again.
void EnsureAppRole() {
  // The static local runs the lambda once per process, and C++ makes concurrent callers in this
  // process wait for that first run. If the lambda throws, the next call tries again.
  static const bool done = [] {
    for (int attempt = 1;; ++attempt) {
      try {
        PgAdmin(kAppRoleSetup);
        return true;
      } catch (const std::exception&) {
        // Five attempts 200 ms apart, about 0.8 s of waiting in all, before the last error reaches
        // the caller.
        if (attempt == 5) throw;
        usleep(200000);
      }
    }
  }();
  (void)done;
}

}  // namespace

TempDir::TempDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    // The name joins the process id and a random number. create_directory returns false when the
    // folder already exists, so a collision simply draws a new number.
    path_ = base / ("radod-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

std::string TestPgConnectionString() {
  const char* value = std::getenv("RADOD_TEST_PG");
  // An unset variable gives an empty string, which DbTest::SetUp uses to skip PostgreSQL cases.
  return value ? value : "";
}

std::string TestPgUser() {
  // The role is created on first call, so runs that use only SQLite never contact PostgreSQL.
  EnsureAppRole();
  return kAppRole;
}

// Takes the user keyword out of the connection string. libpq defaults to the operating-system user
// when none is given, so USER is the fallback here too.
std::string TestPgAdminUser() {
  std::string user;
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(TestPgConnectionString().c_str(), &error);
  if (options) {
    for (PQconninfoOption* o = options; o->keyword; ++o)
      if (std::string_view(o->keyword) == "user" && o->val) user = o->val;
    PQconninfoFree(options);
  }
  // error is set only when parsing fails and is released either way.
  PQfreemem(error);
  if (user.empty() && std::getenv("USER")) user = std::getenv("USER");
  return user;
}

FreshDatabase::FreshDatabase(data::db::Backend backend, bool asSuperuser) {
  alias_.name = "KIV";
  alias_.backend = backend;
  // SQLite needs only a file in this object's own TempDir. schema_ stays empty, which tells the
  // destructor there is no schema to drop.
  if (backend == data::db::Backend::SQLite) {
    alias_.driverName = std::string(data::db::kDriverSqlite);
    alias_.database = (folder_.Path() / "test.db").string();
    user_ = "test";
    return;
  }
  alias_.driverName = std::string(data::db::kDriverPostgres);
  // For example, the third database made by process 4242 gets the schema radod_t4242_3.
  schema_ = "radod_t" + std::to_string(getpid()) + "_" + std::to_string(++g_counter);
  user_ = asSuperuser ? TestPgAdminUser() : TestPgUser();
  // Dropping first clears a schema left behind by an earlier process with the same pid.
  // AUTHORIZATION makes the chosen user the owner, so it can create tables there without superuser
  // rights.
  PgAdmin("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_ +
          " AUTHORIZATION " + user_);
  // The search_path option sends unqualified table names into this schema, so each test sees an
  // empty database.
  alias_.database =
      TestPgConnectionString() + " user=" + user_ + " options='-c search_path=" + schema_ + "'";
}

FreshDatabase::~FreshDatabase() {
  // schema_ is empty for SQLite, so there is nothing to drop.
  if (schema_.empty()) return;
  try {
    PgAdmin("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  } catch (const std::exception&) {
    // A schema left behind does not disturb later tests: every test takes a new name.
  }
}

std::unique_ptr<data::db::Connection> FreshDatabase::Connect() const {
  return data::db::Connection::Open(alias_, user_, "");
}

void DbTest::SetUp() {
  // GTEST_SKIP returns from SetUp, so database_ and connection_ stay null for a skipped case.
  if (IsPg() && TestPgConnectionString().empty())
    GTEST_SKIP() << "RADOD_TEST_PG is not set; PostgreSQL case skipped";
  database_ = std::make_unique<FreshDatabase>(GetParam());
  connection_ = database_->Connect();
}

void DbTest::TearDown() {
  // The connection is closed before FreshDatabase drops its schema or removes its folder.
  connection_.reset();
  database_.reset();
}

std::string BackendName(const ::testing::TestParamInfo<data::db::Backend>& info) {
  // Gives the instantiated cases readable suffixes, such as Backends/Suite.Test/SQLite.
  return info.param == data::db::Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void InstalledDbTest::SetUp() {
  DbTest::SetUp();
  // After a skip in DbTest::SetUp the connection is null, and Db() would dereference it.
  if (IsSkipped()) return;
  data::schema::InstallOptions options;
  // EnsureSchema gets a fixed placeholder so the bootstrap administrator row can be written.
  options.adminPasswordHash = "not-a-real-hash";
  data::schema::EnsureSchema(Db(), options);
}

}  // namespace radod::testing

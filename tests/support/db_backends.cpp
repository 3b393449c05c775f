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

std::atomic<int> g_counter{0};

void PgAdmin(const std::string& sql) {
  PGconn* conn = PQconnectdb(TestPgConnectionString().c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    const std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("test PostgreSQL: " + message);
  }
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);
  PGresult* r = PQexec(conn, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  const std::string message = PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(conn);
  if (!ok) throw std::runtime_error("test PostgreSQL: " + message);
}

}  // namespace

TempDir::TempDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("radod-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TestPgConnectionString() {
  const char* value = std::getenv("RADOD_TEST_PG");
  return value ? value : "";
}

std::string TestPgUser() {
  std::string user;
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(TestPgConnectionString().c_str(), &error);
  if (options) {
    for (PQconninfoOption* o = options; o->keyword; ++o)
      if (std::string_view(o->keyword) == "user" && o->val) user = o->val;
    PQconninfoFree(options);
  }
  PQfreemem(error);
  if (user.empty() && std::getenv("USER")) user = std::getenv("USER");
  return user;
}

FreshDatabase::FreshDatabase(data::db::Backend backend) {
  alias_.name = "KIV";
  alias_.backend = backend;
  if (backend == data::db::Backend::SQLite) {
    alias_.driverName = std::string(data::db::kDriverSqlite);
    alias_.database = (folder_.Path() / "test.db").string();
    user_ = "test";
    return;
  }
  alias_.driverName = std::string(data::db::kDriverPostgres);
  schema_ = "radod_t" + std::to_string(getpid()) + "_" + std::to_string(++g_counter);
  PgAdmin("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
  alias_.database = TestPgConnectionString() + " options='-c search_path=" + schema_ + "'";
  user_ = TestPgUser();
}

FreshDatabase::~FreshDatabase() {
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
  if (IsPg() && TestPgConnectionString().empty())
    GTEST_SKIP() << "RADOD_TEST_PG is not set; PostgreSQL case skipped";
  database_ = std::make_unique<FreshDatabase>(GetParam());
  connection_ = database_->Connect();
}

void DbTest::TearDown() {
  connection_.reset();
  database_.reset();
}

std::string BackendName(const ::testing::TestParamInfo<data::db::Backend>& info) {
  return info.param == data::db::Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void InstalledDbTest::SetUp() {
  DbTest::SetUp();
  if (IsSkipped()) return;
  data::schema::InstallOptions options;
  options.adminPasswordHash = "not-a-real-hash";
  data::schema::EnsureSchema(Db(), options);
}

}  // namespace radod::testing

// Session-checked calls (GetNoviObrasci) and logins per second through the real listener and
// a data-module pool, on SQLite and (when RADOD_TEST_PG names a server) on PostgreSQL, each
// against GetVersion (no database) and against the bare driver running the same session read
// and touch with the same durability, measured in the same run; prints the ratios.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "data/db/credentials.h"
#include "data/db/stored_date.h"
#include "data/ids/lcktrans_bodm.h"
#include "data/pool/pool_manager.h"
#include "data/schema/installer.h"
#include "load_generator.h"
#include "security/password_hash.h"
#include "security/session_id.h"
#include "services/branch/branch_service.h"
#include "settings/process_settings.h"
#include "soap/http_listener.h"
#include "soap/soap_dispatcher.h"

namespace {

using namespace radod;

// Starts a full server for each backend: a pool, a schema with one user, the branch service and an
// HTTP listener. It logs in once to get a session, then measures four rates with four clients over
// two seconds each. These are GetVersion, the session-checked GetNoviObrasci, the same session
// touch sent straight through sqlite3 or libpq, and repeated logins. The bare touch gives each
// thread its own driver connection, which runs one UPDATE ... RETURNING against the session row.
// The first printed ratio therefore shows what the service stack adds on top of that database
// work. PostgreSQL runs only when RADOD_TEST_PG is non-empty, in a schema created and dropped
// around it. All files live in a per-process temporary folder that is removed at the end.
const std::string kNs = "urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica";
// Set to false by a first argument of "calls". The login rate is then 0, and so is the printed
// login ratio.
bool g_withLogins = true;

// The cookie header, carrying "SID=" and the session, is added only when sid is non-empty; login
// and GetVersion are sent without it.
std::string Envelope(const std::string& op, const std::string& params,
                     const std::string& sid = "") {
  std::string header;
  if (!sid.empty())
    header =
        "<SOAP-ENV:Header><h:TCookieSOAPHeader xmlns:h=\"urn:UCookieSOAPHeader\"><Cookie>SID=" +
        sid + "</Cookie></h:TCookieSOAPHeader></SOAP-ENV:Header>";
  return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">" +
         header + "<SOAP-ENV:Body><NS1:" + op + " xmlns:NS1=\"" + kNs + "\">" + params +
         "</NS1:" + op + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// One database with its pool, the test user and a listener serving the branch office.
class BenchServer {
 public:
  // The credentials file is written before the pool is built. The pool manager is made global
  // before Initialize runs the callback, which installs the schema, adds the test user with a
  // hashed password and right 9001, and loads process settings and the lock-trans module.
  explicit BenchServer(const std::filesystem::path& folder) {
    std::ofstream(folder / "KIV.INI") << data::db::CredentialsFileText("radod", "radod");
    data::pool::PoolSettings settings;
    // MINCON 4 matches the four load clients used in each measurement.
    settings.MAXCON = 8;
    settings.MINCON = 4;
    pool_ = std::make_unique<data::pool::TPoolManager>(settings, folder);
    data::pool::SetPoolManager(pool_.get());
    pool_->Initialize([](data::pool::TDM& dm) {
      data::schema::InstallOptions options;
      options.adminPasswordHash = security::HashPassword("Admin.Start1", true);
      data::schema::EnsureSchema(dm.dbKiv(), options);
      dm.dbKiv().Execute(
          "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT) "
          "VALUES ('ANA', 1, 1, :G, :D, 0, 'D')",
          {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
      dm.dbKiv().Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (9001, 'ANA', '063')");
      settings::LoadProcessSettings(dm);
      data::ids::CreateLockTransBODM(dm);
    });
    // The service is registered before the dispatcher is built from the registry.
    services::branch::RegisterBranchService(registry_);
    dispatcher_ = std::make_unique<soap::SoapDispatcher>(registry_);
    web_ = std::make_unique<soap::WebModule>(*dispatcher_, false);
    // The handler captures this and calls web_, so the listener must stop before web_ goes away.
    listener_ = std::make_unique<soap::HttpListener>(
        soap::ListenerOptions{}, [this](const soap::WebRequest& r) { return web_->Handle(r); });
    listener_->Activate();
  }
  // Teardown order: the listener is stopped and destroyed first, so no request can reach the web
  // module or the pool afterwards. The global pool pointer is cleared before the pool is
  // destroyed.
  ~BenchServer() {
    listener_->Stop();
    listener_.reset();
    data::pool::SetPoolManager(nullptr);
    pool_.reset();
    settings::ClearProcessSettings();
    data::ids::FreeLockTransBODM();
  }
  uint16_t Port() const { return listener_->Port(); }

 private:
  std::unique_ptr<data::pool::TPoolManager> pool_;
  soap::ServiceRegistry registry_;
  std::unique_ptr<soap::SoapDispatcher> dispatcher_;
  std::unique_ptr<soap::WebModule> web_;
  std::unique_ptr<soap::HttpListener> listener_;
};

std::string LoginRequest() {
  return bench::SoapRequest(
      kNs + "#Login",
      Envelope("Login", "<AUsername>ANA</AUsername><APassword>Geslo.123</APassword><ASID></ASID>"));
}

// The SID of one login, read from the answer.
std::string LoginSid(uint16_t port) {
  const std::string request = LoginRequest();
  const std::string answer = bench::OneAnswer(port, request);
  // Takes the 32 characters after the 6-character marker ` SID="`; if the marker is absent, an
  // empty string tells Measure that login failed.
  const size_t pos = answer.find(" SID=\"");
  return pos == std::string::npos ? "" : answer.substr(pos + 6, 32);
}

// The session touch straight through the drivers, as the session check runs it: one
// UPDATE ... RETURNING per call whose commit does not wait for the disk.
constexpr const char* kBareTouchSqlite =
    "UPDATE SES SET TID = ?1 WHERE SID = ?2 AND TID >= ?3 RETURNING USR, SFAPP";
// set_config with true as its third argument turns synchronous_commit off for this transaction
// only. Because it returns the new value, the IS NOT NULL condition never filters out a row.
constexpr const char* kBareTouchPg =
    "UPDATE SES SET TID = $1::timestamp WHERE SID = $2 AND TID >= $3::timestamp "
    "AND set_config('synchronous_commit', 'off', true) IS NOT NULL RETURNING USR, SFAPP";

// Both times are in the stored text form. The touch matches only a session whose TID is no older
// than ten minutes.
struct TouchTimes {
  std::string now;
  std::string oldest;
};
TouchTimes CurrentTouchTimes() {
  const DateTime now = Clock::Now();
  return {data::db::FormatStoredDate(now), data::db::FormatStoredDate(now.AddMinutes(-10))};
}

// Touches per second of `clients` threads, each on a connection of its own.
double BareTouchesPerSecond(const std::function<std::function<bool()>()>& openClient, int clients,
                            std::chrono::milliseconds span) {
  std::atomic<long> done{0}, failed{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  // The clock starts before the threads start and each thread opens its own connection, so
  // connection setup and the final joins fall inside the measured seconds.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < clients; ++i)
    threads.emplace_back([&] {
      const std::function<bool()> touch = openClient();
      while (!stop.load(std::memory_order_relaxed)) (touch() ? done : failed).fetch_add(1);
    });
  std::this_thread::sleep_for(span);
  stop = true;
  for (auto& t : threads) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failed) std::fprintf(stderr, "%ld bare touches failed\n", failed.load());
  return static_cast<double>(done.load()) / seconds;
}

// A client of the SQLite file: WAL as the server opens it, synchronous NORMAL as its touch.
std::function<bool()> SqliteTouchClient(const std::string& file, const std::string& sid) {
  sqlite3* db = nullptr;
  // NOMUTEX suits this use because each connection is used by only its own thread.
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The 10-second busy timeout makes concurrent writers wait for the write lock instead of failing
  // at once with SQLITE_BUSY.
  sqlite3_busy_timeout(db, 10000);
  sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kBareTouchSqlite, -1, &stmt, nullptr);
  // The deleter finalises the statement before closing the database. Every copy of the returned
  // closure shares this owner, so both are freed with the last copy.
  auto owner = std::shared_ptr<sqlite3>(db, [stmt](sqlite3* d) {
    sqlite3_finalize(stmt);
    sqlite3_close(d);
  });
  return [owner, stmt, sid] {
    const TouchTimes t = CurrentTouchTimes();
    // SQLITE_TRANSIENT makes SQLite copy the text, since t and its strings end with this call.
    sqlite3_bind_text(stmt, 1, t.now.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, sid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, t.oldest.c_str(), -1, SQLITE_TRANSIENT);
    // A touch counts as found only if the first step yields a row whose USR is not null.
    bool found = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr;
    // Remaining rows are stepped through so the statement runs to completion before it is reset.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
    }
    // sqlite3_reset reports an error from the last step, so a failed step also marks the touch as
    // failed.
    found = sqlite3_reset(stmt) == SQLITE_OK && found;
    return found;
  };
}

std::function<bool()> PgTouchClient(const std::string& conninfo, const std::string& sid) {
  auto conn = std::shared_ptr<PGconn>(PQconnectdb(conninfo.c_str()), PQfinish);
  // The statement is prepared once on this connection under the name "touch", and each call runs
  // it with three text parameters.
  PQclear(PQprepare(conn.get(), "touch", kBareTouchPg, 3, nullptr));
  return [conn, sid] {
    const TouchTimes t = CurrentTouchTimes();
    const char* values[3] = {t.now.c_str(), sid.c_str(), t.oldest.c_str()};
    PGresult* r = PQexecPrepared(conn.get(), "touch", 3, values, nullptr, nullptr, 0);
    // Success requires exactly one returned row.
    const bool found = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    PQclear(r);
    return found;
  };
}

using BareClientFactory = std::function<std::function<bool()>(const std::string& sid)>;

void Measure(const char* backend, const std::filesystem::path& folder,
             const BareClientFactory& bareClient) {
  // The server lives only for this call; its destructor tears the backend down when Measure
  // returns.
  BenchServer server(folder);
  const std::string sid = LoginSid(server.Port());
  if (sid.empty()) {
    std::fprintf(stderr, "%s: login failed\n", backend);
    return;
  }
  // The requests are built once, and each load callback returns the same string.
  const std::string version = bench::SoapRequest(kNs + "#GetVersion", Envelope("GetVersion", ""));
  const std::string checked =
      bench::SoapRequest(kNs + "#GetNoviObrasci", Envelope("GetNoviObrasci", "", sid));
  const std::string login = LoginRequest();
  const auto span = std::chrono::milliseconds(2000);
  const double base = bench::CallsPerSecond(
      server.Port(), [&](int) { return version; }, 4, span);
  const double calls = bench::CallsPerSecond(
      server.Port(), [&](int) { return checked; }, 4, span);
  // "calls" as the first argument measures without logins (for profiling the call path).
  const double bare =
      BareTouchesPerSecond([&] { return bareClient(security::StoredSessionKey(sid)); }, 4, span);
  const double logins = g_withLogins ? bench::CallsPerSecond(
                                           server.Port(), [&](int) { return login; }, 4, span)
                                     : 0;
  std::printf(
      "%s: GetVersion %.0f/s, GetNoviObrasci %.0f/s, bare driver touch %.0f/s, Login %.1f/s\n",
      backend, base, calls, bare, logins);
  // The figure in parentheses is GetNoviObrasci's rate relative to GetVersion.
  std::printf("%s: ratio session-checked call / bare driver touch: %.3f (GetVersion: %.3f)\n",
              backend, calls / bare, calls / base);
  std::printf("%s: ratio login / GetVersion: %.4f\n", backend, logins / base);
}

}  // namespace

int main(int argc, char** argv) {
  g_withLogins = !(argc > 1 && std::string(argv[1]) == "calls");
  const auto root =
      std::filesystem::temp_directory_path() / ("radod-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "sqlite");
  const std::string sqliteFile = (root / "sqlite" / "kiv.db").string();
  // The bare clients open kiv.db inside the folder given to the server, so both work on the same
  // database file.
  Measure("SQLite", root / "sqlite",
          [&](const std::string& sid) { return SqliteTouchClient(sqliteFile, sid); });
  if (const char* pg = std::getenv("RADOD_TEST_PG"); pg != nullptr && *pg != '\0') {
    const std::string schema = "bench_" + std::to_string(::getpid());
    {
      auto admin = data::db::Connection::Open(
          {"PG", data::db::Backend::PostgreSQL, pg, "POSTGRESQL"}, "", "");
      admin->Execute("CREATE SCHEMA " + schema);
    }
    std::filesystem::create_directories(root / "pg");
    const std::string conninfo = std::string(pg) + " options='-c search_path=" + schema + "'";
    // This alias file points the server's KIV database at the new schema through search_path.
    std::ofstream(root / "pg" / "dbalias.ini")
        << "[KIV]\nDRIVER=POSTGRESQL\nDATABASE=" << conninfo << "\n";
    Measure("PostgreSQL", root / "pg",
            [&](const std::string& sid) { return PgTouchClient(conninfo, sid); });
    // A new admin connection drops the schema after the measurement.
    auto admin =
        data::db::Connection::Open({"PG", data::db::Backend::PostgreSQL, pg, "POSTGRESQL"}, "", "");
    admin->Execute("DROP SCHEMA " + schema + " CASCADE");
  }
  std::filesystem::remove_all(root);
  return 0;
}

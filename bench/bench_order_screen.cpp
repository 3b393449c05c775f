// The order screen of a buy on SQLite: GetTransaction of an entered buy through the real
// listener and SOAP operation, against bare reads of the same sections (order, package,
// currencies, contracts, cash accounts and choices, notices, classification lists) and the
// view entry on one connection in the same run; prints the ratio.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "branch_request.h"
#include "common/clock.h"
#include "data/db/credentials.h"
#include "data/ids/lcktrans_bodm.h"
#include "data/pool/pool_manager.h"
#include "data/schema/installer.h"
#include "datapacket/packet_builder.h"
#include "load_generator.h"
#include "security/password_hash.h"
#include "services/branch/branch_service.h"
#include "settings/process_settings.h"
#include "soap/http_listener.h"
#include "soap/soap_dispatcher.h"

namespace {

using namespace radod;
using Clock_ = std::chrono::steady_clock;

constexpr int kCalls = 200;

void Seed(data::db::Connection& db) {
  db.Execute("INSERT INTO ORG (SFORG, KRT, NZV) VALUES (2, 'PE12', 'Poslovalnica')");
  db.Execute("INSERT INTO OSB (SFOSB, NZV, IME, SFSOS) VALUES (10, 'Novak', 'Ana', 'F')");
  db.Execute("INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT, SFRCN) VALUES (20, 10, 'N', 'T-20', 5)");
  db.Execute("INSERT INTO RCN (SFRCN, IDPOG, RCN, AKT) VALUES (5, 20, '05100801', 'D')");
  db.Execute("INSERT INTO SFVP (SFVP, KRT, NZV, SFGLVENT) VALUES (100, 'KRKG', 'Krka', 'V')");
  db.Execute("INSERT INTO VLT (SFVLT, KRT, DEC, AKT) VALUES ('E', 'EUR', 2, 'D')");
  for (int i = 0; i < 20; ++i) {
    db.Execute("INSERT INTO SIF (SSF, SIF, NZV) VALUES ('PRO', :S, 'Poklic')",
               {{"S", "P" + std::to_string(i)}});
    db.Execute("INSERT INTO SIF (SSF, SIF, NZV) VALUES ('PRI', :S, 'Prihodek')",
               {{"S", "R" + std::to_string(i)}});
  }
  db.Execute(
      "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT) VALUES ('ANA', 10, 2, :G, "
      ":D, 0, 'D')",
      {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
  db.Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (9001, 'ANA', '063')");
  db.Execute(
      "INSERT INTO NETPAKET (IDNETPAKET, USR, STATUS, SFOSB, IDPOG, SFRCN, SFORG) VALUES (700, "
      "'ANA', 'V', 10, 20, 5, 2)");
  db.Execute(
      "INSERT INTO NETNRC (IDNETNRC, IDNETPAKET, TRANSAKCIJA, STATUS, SFSNR, SFVP, LOT) VALUES "
      "(800, 700, 'N', 'V', 'O', 100, 5)");
}

// GetTransaction of the buy through SOAP; answers seconds per call.
double SoapScreens(const std::filesystem::path& folder) {
  std::ofstream(folder / "KIV.INI") << data::db::CredentialsFileText("radod", "radod");
  data::pool::PoolSettings settings;
  settings.MAXCON = 4;
  settings.MINCON = 2;
  data::pool::TPoolManager pool(settings, folder);
  data::pool::SetPoolManager(&pool);
  pool.Initialize([](data::pool::TDM& dm) {
    data::schema::InstallOptions options;
    options.adminPasswordHash = security::HashPassword("Admin.Start1", true);
    data::schema::EnsureSchema(dm.dbKiv(), options);
    Seed(dm.dbKiv());
    settings::LoadProcessSettings(dm);
    data::ids::CreateLockTransBODM(dm);
  });
  soap::ServiceRegistry registry;
  services::branch::RegisterBranchService(registry);
  soap::SoapDispatcher dispatcher(registry);
  soap::WebModule web(dispatcher, false);
  soap::HttpListener listener(soap::ListenerOptions{},
                              [&](const soap::WebRequest& r) { return web.Handle(r); });
  listener.Activate();
  const uint16_t port = listener.Port();
  const std::string login = bench::OneAnswer(
      port,
      bench::SoapRequest(
          bench::kNs + "#Login",
          "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/"
          "soap/envelope/\"><SOAP-ENV:Body><NS1:Login xmlns:NS1=\"" +
              bench::kNs +
              "\"><AUsername>ANA</AUsername><APassword>Geslo.123</APassword><ASID></ASID>"
              "</NS1:Login></SOAP-ENV:Body></SOAP-ENV:Envelope>"));
  const size_t at = login.find(" SID=\"");
  const std::string sid = at == std::string::npos ? "" : login.substr(at + 6, 32);
  const std::string request =
      bench::Request("GetTransaction",
                     "<AXMLDPREQUEST>" + bench::Packet({{"IdNetNrc", "800"}}) +
                         "</AXMLDPREQUEST><AXMLMPDPRESPONSE></AXMLMPDPRESPONSE>",
                     sid);
  if (!bench::Call(port, request)) std::fprintf(stderr, "GetTransaction failed\n");
  const auto start = Clock_::now();
  for (int i = 0; i < kCalls; ++i) bench::Call(port, request);
  const double seconds = std::chrono::duration<double>(Clock_::now() - start).count() / kCalls;
  listener.Stop();
  data::pool::SetPoolManager(nullptr);
  settings::ClearProcessSettings();
  data::ids::FreeLockTransBODM();
  return seconds;
}

// The same sections as bare reads and the view entry; answers seconds per screen.
double PlainScreens(const std::filesystem::path& folder) {
  auto db = data::db::Connection::Open(
      {"KIV", data::db::Backend::SQLite, (folder / "plain.db").string(), "SQLITE"}, "radod",
      "radod");
  data::schema::InstallOptions options;
  options.adminPasswordHash = "x";
  data::schema::EnsureSchema(*db, options);
  Seed(*db);
  const char* reads[] = {
      "SELECT * FROM NETNRC WHERE IDNETNRC = 800",
      "SELECT * FROM NETPAKET WHERE IDNETPAKET = 700",
      "SELECT KRT, NZV FROM SFVP WHERE SFVP = 100",
      "SELECT * FROM VLT WHERE AKT = 'D' ORDER BY KRT",
      "SELECT * FROM SFVP WHERE SFVP = 100",
      "SELECT * FROM POG WHERE SFOSB = 10 AND DANZPR IS NULL ORDER BY IDPOG",
      "SELECT * FROM NETRCN WHERE IDNETPAKET = 700 ORDER BY IDNETRCN",
      "SELECT * FROM RCN WHERE SFRCN = 5",
      "SELECT SFRCN, RCN FROM RCN WHERE IDPOG = 20 AND (AKT IS NULL OR AKT = 'D') ORDER BY SFRCN",
      "SELECT NZV FROM RCV WHERE SFRCV = 'Q'",
      "SELECT * FROM OBVESTILA ORDER BY SIF",
      "SELECT SIF, NZV FROM SIF WHERE SSF = 'PRO' ORDER BY SIF",
      "SELECT SIF, NZV FROM SIF WHERE SSF = 'PRI' ORDER BY SIF",
      "SELECT * FROM OSB_VPRASALNIK WHERE SFOSB = 10"};
  int64_t act = 1000;
  size_t sink = 0;
  const auto start = Clock_::now();
  for (int i = 0; i < kCalls; ++i) {
    for (const char* sql : reads) {
      data::db::Query q(*db, sql);
      q.Open();
      while (q.Next()) sink += q.Columns().size();
    }
    db->Execute(
        "INSERT INTO ACT (IDACT, SFACT, TBL, USR, CAS, ID, CNT, SFAPP, SFORG) VALUES (:I, '?', "
        "'NETNRC', 'ANA', :C, 'TRAN', 'IdNetNrc#|800', 'P', 2)",
        {{"I", ++act}, {"C", Clock::Now()}});
  }
  const double seconds = std::chrono::duration<double>(Clock_::now() - start).count() / kCalls;
  if (sink == 0) std::fprintf(stderr, "no rows read\n");
  return seconds;
}

}  // namespace

int main() {
  const auto folder =
      std::filesystem::temp_directory_path() / ("radod-bench-screen-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const double plain = PlainScreens(folder);
  const double soap = SoapScreens(folder);
  std::printf(
      "SQLite order screen of a buy: bare reads %.2f ms, GetTransaction through SOAP %.2f ms, "
      "ratio %.2f\n",
      plain * 1000, soap * 1000, soap / plain);
  std::filesystem::remove_all(folder);
  return 0;
}

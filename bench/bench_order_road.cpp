// The road of an order package on SQLite: a new package, ten orders saved, the send into the
// order book, through the real listener and SOAP operations, against the same rows, audit rows
// and commits written as plain statements on one connection in the same run; prints the ratio.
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
#include "domain/orders/net_nrc_bodm.h"
#include "load_generator.h"
#include "security/password_hash.h"
#include "services/branch/branch_service.h"
#include "settings/process_settings.h"
#include "soap/http_listener.h"
#include "soap/soap_dispatcher.h"

namespace {

using namespace radod;
using Clock_ = std::chrono::steady_clock;

// Both paths run the same twenty package roads of ten orders each, so their per-road times
// compare.
constexpr int kRoads = 20, kOrders = 10;

// Shared by both paths: branch 2, person 10 with contract 20, security 100, and user ANA with
// password Geslo.123, its change date today, and right 063.
void Seed(data::db::Connection& db) {
  db.Execute("INSERT INTO ORG (SFORG, KRT, NZV) VALUES (2, 'PE12', 'Poslovalnica')");
  db.Execute("INSERT INTO OSB (SFOSB, NZV, IME, SFSOS) VALUES (10, 'Novak', 'Ana', 'F')");
  db.Execute("INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT) VALUES (20, 10, 'N', 'T-20')");
  db.Execute("INSERT INTO SFVP (SFVP, KRT, NZV, SFGLVENT) VALUES (100, 'KRKG', 'Krka', 'V')");
  db.Execute(
      "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT) VALUES ('ANA', 10, 2, :G, "
      ":D, 0, 'D')",
      {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
  db.Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (9001, 'ANA', '063')");
}

// The road through SOAP; answers seconds per road.
double SoapRoads(const std::filesystem::path& folder) {
  // Written before the pool is built on this folder, with user and password radod.
  std::ofstream(folder / "KIV.INI") << data::db::CredentialsFileText("radod", "radod");
  data::pool::PoolSettings settings;
  settings.MAXCON = 4;
  settings.MINCON = 2;
  data::pool::TPoolManager pool(settings, folder);
  data::pool::SetPoolManager(&pool);
  // Initialize gets a pooled TDM and in order installs the schema, seeds it, loads process
  // settings and creates the lock-trans object.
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
  // Read after Activate; every request below goes to this port.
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
  // The session id is the 32 characters after ' SID="' (6 characters). Without that attribute the
  // SID stays empty.
  const size_t at = login.find(" SID=\"");
  const std::string sid = at == std::string::npos ? "" : login.substr(at + 6, 32);
  // A second TDM on the same folder and alias creates each order row directly. Timing starts after
  // it, so login and its setup are excluded.
  data::pool::TDM direct(folder, "KIV");
  direct.Usr = "ANA", direct.SfOrg = 2, direct.SfApp = "P";
  const auto start = Clock_::now();
  for (int road = 0; road < kRoads; ++road) {
    const std::string opened = bench::OneAnswer(
        port, bench::Request("GetOrderAccount",
                             "<AXMLDPREQUEST>" + bench::Packet({{"SfOsb", "10"}, {"IdPog", "20"}}) +
                                 "</AXMLDPREQUEST><AXMLMPDPRESPONSE></AXMLMPDPRESPONSE>",
                             sid));
    // The new package id lies between the 12-character IdNetPaket=" prefix and the next quote; if
    // it is absent, "0" is used.
    const size_t p = opened.find("IdNetPaket=\"");
    const std::string id =
        p == std::string::npos ? "0" : opened.substr(p + 12, opened.find('"', p + 12) - p - 12);
    // SAVE carries the package id with person 10 and contract 20.
    bench::Call(
        port,
        bench::Request("ChangeOrderStatus",
                       "<AStatus>SAVE</AStatus><AXMLDPREQUEST>" +
                           bench::Packet({{"IdNetPaket", id}, {"SfOsb", "10"}, {"IdPog", "20"}}) +
                           "</AXMLDPREQUEST>",
                       sid));
    for (int o = 0; o < kOrders; ++o) {
      // NewOrder on the direct TDM makes the order row in the package. SaveTransaction then fills
      // it with a buy of lot 5 of security 100, best execution 'D'.
      const int64_t order = domain::orders::TNETNRCBODM(&direct).NewOrder(std::stoll(id), "N");
      bench::Call(port, bench::Request("SaveTransaction",
                                       "<AXMLDPREQUEST>" +
                                           bench::Packet({{"IdNetNrc", std::to_string(order)},
                                                          {"SF", "SAVE"},
                                                          {"Transakcija", "N"},
                                                          {"SfVp", "100"},
                                                          {"Lot", "5"},
                                                          {"BestExec", "D"}}) +
                                           "</AXMLDPREQUEST>",
                                       sid));
    }
    // SEND puts the package into the order book. A failure is reported on stderr but the loop goes
    // on.
    if (!bench::Call(port,
                     bench::Request("ChangeOrderStatus",
                                    "<AStatus>SEND</AStatus><AXMLDPREQUEST>" +
                                        bench::Packet({{"IdNetPaket", id}}) + "</AXMLDPREQUEST>",
                                    sid)))
      std::fprintf(stderr, "send of package %s failed\n", id.c_str());
  }
  // Seconds per road, averaged over all kRoads roads.
  const double seconds = std::chrono::duration<double>(Clock_::now() - start).count() / kRoads;
  // The count of NRC rows shows how many orders reached the order book. The plain path writes one
  // per order, 200 in all.
  data::db::Query rows(direct.dbKiv(), "SELECT COUNT(*) FROM NRC");
  rows.Open();
  rows.Next();
  std::printf("SOAP road: %lld order-book rows written\n",
              static_cast<long long>(rows.Get(size_t{0}).AsInt()));
  // The listener stops first, so no request is running while the global pool manager, process
  // settings and lock-trans object are cleared. The pool itself goes when the function returns.
  listener.Stop();
  data::pool::SetPoolManager(nullptr);
  settings::ClearProcessSettings();
  data::ids::FreeLockTransBODM();
  return seconds;
}

// The same rows, audit rows and commits as plain statements; answers seconds per road.
double PlainRoads(const std::filesystem::path& folder) {
  // plain.db is a separate file in the same folder, so neither path sees the other's rows.
  auto db = data::db::Connection::Open(
      {"KIV", data::db::Backend::SQLite, (folder / "plain.db").string(), "SQLITE"}, "radod",
      "radod");
  data::schema::InstallOptions options;
  options.adminPasswordHash = "x";
  data::schema::EnsureSchema(*db, options);
  Seed(*db);
  // key numbers packages, orders and NRC rows from one sequence, 21 per road (1 package, 10
  // orders, 10 order-book rows). act numbers the audit rows.
  int64_t key = 1000, act = 1000;
  // Every audit row carries 400 bytes of content.
  const std::string content(400, 'x');
  auto audit = [&](const char* kind, const char* table, int64_t id) {
    db->Execute(
        "INSERT INTO ACT (IDACT, SFACT, TBL, USR, CAS, ID, CNT, SFAPP, SFORG) VALUES (:I, :K, :T, "
        "'ANA', :C, :D, "
        ":X, 'P', 2)",
        {{"I", ++act},
         {"K", kind},
         {"T", table},
         {"C", Clock::Now()},
         {"D", std::to_string(id)},
         {"X", content}});
  };
  const auto start = Clock_::now();
  for (int road = 0; road < kRoads; ++road) {
    const int64_t package = ++key;
    // Entering the package takes two commits: the insert with its audit, then the update to person
    // 10, contract 20 and status V with its audit.
    db->StartTransaction();
    db->Execute(
        "INSERT INTO NETPAKET (IDNETPAKET, USR, VNESENO, SFORG, STATUS) VALUES (:I, 'ANA', :V, 2, "
        "'0')",
        {{"I", package}, {"V", Clock::Now()}});
    audit("+", "NETPAKET", package);
    db->Commit();
    db->StartTransaction();
    db->Execute("UPDATE NETPAKET SET SFOSB = 10, IDPOG = 20, STATUS = 'V' WHERE IDNETPAKET = :I",
                {{"I", package}});
    audit("^", "NETPAKET", package);
    db->Commit();
    std::vector<int64_t> orders;
    // Each order takes three transactions, each a write and its audit row: insert the order, fill
    // it, then set the package's SUMNRC to o + 1.
    for (int o = 0; o < kOrders; ++o) {
      const int64_t order = ++key;
      orders.push_back(order);
      db->StartTransaction();
      db->Execute(
          "INSERT INTO NETNRC (IDNETNRC, IDNETPAKET, TRANSAKCIJA, STATUS, SFSNR, VNESENO) VALUES "
          "(:I, :P, 'N', "
          "'0', 'O', :V)",
          {{"I", order}, {"P", package}, {"V", Clock::Now()}});
      audit("+", "NETNRC", order);
      db->Commit();
      db->StartTransaction();
      db->Execute(
          "UPDATE NETNRC SET STATUS = 'V', SFVP = 100, LOT = 5, BESTEXEC = 'D', DAN = :D WHERE "
          "IDNETNRC = :I",
          {{"I", order}, {"D", Clock::Today()}});
      audit("^", "NETNRC", order);
      db->Commit();
      db->StartTransaction();
      db->Execute(
          "UPDATE NETPAKET SET OPIS = 'Nakup VP', SUMNRC = :N, SUMREFNRC = 0 WHERE IDNETPAKET = :I",
          {{"N", o + 1}, {"I", package}});
      audit("^", "NETPAKET", package);
      db->Commit();
    }
    // The lock row is written before, and deleted after, the send's transaction, each as a
    // statement of its own.
    db->Execute(
        "INSERT INTO KIVLCK (KIND, KEY, COUNT, TYPE, COMPUTER, USR, DATELOCKED) VALUES "
        "('NAROCILA', "
        "'Naročila', 1, 'E', 'X', 'ANA', :T)",
        {{"T", Clock::Now()}});
    // The send is one transaction: package status P with send time SPR, an NRC row and its audit
    // for each order, then the package's audit. With the two entry commits and thirty per-order
    // commits, that makes 33 commits per road.
    db->StartTransaction();
    db->Execute("UPDATE NETPAKET SET STATUS = 'P', SPR = :S WHERE IDNETPAKET = :I",
                {{"S", Clock::Now()}, {"I", package}});
    for (int64_t order : orders) {
      const int64_t nrc = ++key;
      db->Execute(
          "INSERT INTO NRC (IDNRC, IDNETNRC, IDPOG, SFVP, LOT, SFNRC, SFVPL, SFSNR, LOTSTN, "
          "LOTZPR, SFPSNR, "
          "SFNRCPRJ, USRNRC, DAN) VALUES (:I, :O, 20, 100, 5, 'N', '+', 'O', 0, 0, 'V', 'M', "
          "'ANA', :D)",
          {{"I", nrc}, {"O", order}, {"D", Clock::Today()}});
      audit("+", "NRC", nrc);
    }
    audit("^", "NETPAKET", package);
    db->Commit();
    db->Execute("DELETE FROM KIVLCK WHERE KIND = 'NAROCILA'");
  }
  return std::chrono::duration<double>(Clock_::now() - start).count() / kRoads;
}

}  // namespace

int main() {
  const auto folder =
      std::filesystem::temp_directory_path() / ("radod-bench-road-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The plain path runs before the SOAP one. The ratio is plain over SOAP, so below 1 means the
  // SOAP road is slower.
  const double plain = PlainRoads(folder);
  const double soap = SoapRoads(folder);
  std::printf(
      "SQLite order road (package, %d orders saved, send): plain statements %.1f ms, SOAP %.1f ms, "
      "ratio %.2f\n",
      kOrders, plain * 1000, soap * 1000, plain / soap);
  std::filesystem::remove_all(folder);
  return 0;
}

// The order screen of a buy on SQLite: GetTransaction of an entered buy through the real
// listener and SOAP operation, against bare reads of the same sections (order, package,
// currencies, securities and markets, order conditions, category, contracts and partners, cash
// accounts and choices, notices, classification lists) and the view entry on one connection,
// the two in turns in the same run; prints the ratio.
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
#include "time_in_turns.h"

namespace {

using namespace radod;

// Each body keeps its best turn of a few calls.
constexpr int kTurns = 20;
constexpr int kCallsPerTurn = 10;

// The one buy the screen shows: order 800 in package 700 for person 10, contract 20 and cash
// account 5, buying lot 5 of security 100. The 20 PRO and 20 PRI codes give two classification
// lists rows to return.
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

// The server side: a pool on its own database, the branch service behind a listener, and a
// clerk logged in; Call runs GetTransaction of the buy through SOAP.
class SoapScreen {
 public:
  // All members, the pool first, are built before the body runs. KIV.INI is written after the pool
  // exists but before Initialize, which installs the schema, seeds it, loads process settings and
  // creates the lock-trans object on a pooled TDM.
  explicit SoapScreen(const std::filesystem::path& folder) : pool_(Settings(), folder) {
    std::ofstream(folder / "KIV.INI") << data::db::CredentialsFileText("radod", "radod");
    data::pool::SetPoolManager(&pool_);
    pool_.Initialize([](data::pool::TDM& dm) {
      data::schema::InstallOptions options;
      options.adminPasswordHash = security::HashPassword("Admin.Start1", true);
      data::schema::EnsureSchema(dm.dbKiv(), options);
      Seed(dm.dbKiv());
      settings::LoadProcessSettings(dm);
      data::ids::CreateLockTransBODM(dm);
    });
    // The branch service is registered before the listener is activated.
    services::branch::RegisterBranchService(registry_);
    listener_.Activate();
    const std::string login = bench::OneAnswer(
        listener_.Port(),
        bench::SoapRequest(
            bench::kNs + "#Login",
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://"
            "schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><NS1:Login xmlns:NS1=\"" +
                bench::kNs +
                "\"><AUsername>ANA</AUsername><APassword>Geslo.123</APassword><ASID></ASID>"
                "</NS1:Login></SOAP-ENV:Body></SOAP-ENV:Envelope>"));
    // The SID is the 32 characters after ' SID="'. Without that attribute the request carries an
    // empty SID.
    const size_t at = login.find(" SID=\"");
    const std::string sid = at == std::string::npos ? "" : login.substr(at + 6, 32);
    // The request text is built once; every Call sends this same GetTransaction of order 800.
    request_ = bench::Request("GetTransaction",
                              "<AXMLDPREQUEST>" + bench::Packet({{"IdNetNrc", "800"}}) +
                                  "</AXMLDPREQUEST><AXMLMPDPRESPONSE></AXMLMPDPRESPONSE>",
                              sid);
    // One call before any timing; a failure is only reported on stderr.
    if (!bench::Call(listener_.Port(), request_)) std::fprintf(stderr, "GetTransaction failed\n");
  }
  // The listener stops before the global pool manager, process settings and lock-trans object are
  // cleared. The members then go in reverse order, the listener first and the pool last.
  ~SoapScreen() {
    listener_.Stop();
    data::pool::SetPoolManager(nullptr);
    settings::ClearProcessSettings();
    data::ids::FreeLockTransBODM();
  }
  void Call() { bench::Call(listener_.Port(), request_); }

 private:
  // Static so it can feed pool_ in the initializer list: at most 4 and at least 2 connections.
  static data::pool::PoolSettings Settings() {
    data::pool::PoolSettings settings;
    settings.MAXCON = 4;
    settings.MINCON = 2;
    return settings;
  }

  // Declaration order sets construction order: dispatcher_ is built from registry_, web_ from
  // dispatcher_, and listener_'s handler calls web_, so each comes after what it uses.
  data::pool::TPoolManager pool_;
  soap::ServiceRegistry registry_;
  soap::SoapDispatcher dispatcher_{registry_};
  soap::WebModule web_{dispatcher_, false};
  soap::HttpListener listener_{soap::ListenerOptions{},
                               [this](const soap::WebRequest& r) { return web_.Handle(r); }};
  std::string request_;
};

// The same sections as bare reads and the view entry on one connection of its own database.
class PlainScreen {
 public:
  // Its own plain.db in the same folder, with the schema installed and the same seed as the
  // server's.
  explicit PlainScreen(const std::filesystem::path& folder)
      : db_(data::db::Connection::Open(
            {"KIV", data::db::Backend::SQLite, (folder / "plain.db").string(), "SQLITE"}, "radod",
            "radod")) {
    data::schema::InstallOptions options;
    options.adminPasswordHash = "x";
    data::schema::EnsureSchema(*db_, options);
    Seed(*db_);
  }
  void Call() {
    static const char* const reads[] = {
        "SELECT * FROM NETNRC WHERE IDNETNRC = 800",
        "SELECT * FROM NETPAKET WHERE IDNETPAKET = 700",
        "SELECT KRT, NZV FROM SFVP WHERE SFVP = 100",
        "SELECT * FROM VLT WHERE AKT = 'D' ORDER BY KRT",
        "SELECT * FROM SFVP WHERE SFVP = 100",
        "SELECT DISTINCT V.SFVP, V.KRT, V.NZV FROM KTC K, SFVP V, TRG T WHERE K.SFVP = V.SFVP "
        "AND K.SFTRG = T.SFTRG AND T.SFTRZ <> 'S' AND V.NETPRIKAZ = 'D' ORDER BY V.KRT",
        "SELECT K.SFKTC, K.SFTRG, T.SFTRZ, T.NZV FROM KTC K, TRG T WHERE K.SFTRG = T.SFTRG AND "
        "K.SFVP = 100 ORDER BY K.SFKTC DESC",
        "SELECT SIF, NZV FROM SIF WHERE SSF = 'NRCTCJ' ORDER BY SIF",
        "SELECT SIF, NZV FROM SIF WHERE SSF = 'NRCTRM' ORDER BY SIF",
        "SELECT SIF, NZV FROM SIF WHERE SSF = 'NRCPGJ' ORDER BY SIF",
        "SELECT SIF, NZV FROM SIF WHERE SSF = 'PIR' ORDER BY SIF",
        "SELECT * FROM SIFTCJPGJ",
        "SELECT * FROM SIFPGJIZV",
        "SELECT * FROM TRADING_RES WHERE AKT = 'D' ORDER BY NZV",
        "SELECT * FROM KATOSB WHERE SFOSB = 10",
        "SELECT * FROM POG WHERE SFDJV = 'A' ORDER BY NZV",
        "SELECT * FROM POG WHERE SFOSB = 10 AND DANZPR IS NULL ORDER BY IDPOG",
        "SELECT * FROM NETRCN WHERE IDNETPAKET = 700 ORDER BY IDNETRCN",
        "SELECT * FROM RCN WHERE SFRCN = 5",
        "SELECT SFRCN, RCN FROM RCN WHERE IDPOG = 20 AND (AKT IS NULL OR AKT = 'D') ORDER BY "
        "SFRCN",
        "SELECT NZV FROM RCV WHERE SFRCV = 'Q'",
        "SELECT * FROM OBVESTILA ORDER BY SIF",
        "SELECT SIF, NZV FROM SIF WHERE SSF = 'PRO' ORDER BY SIF",
        "SELECT SIF, NZV FROM SIF WHERE SSF = 'PRI' ORDER BY SIF",
        "SELECT * FROM OSB_VPRASALNIK WHERE SFOSB = 10"};
    // Each of the twenty-five reads is a fresh Query read to its end. Every row adds its column
    // count to sink_.
    for (const char* sql : reads) {
      data::db::Query q(*db_, sql);
      q.Open();
      while (q.Next()) sink_ += q.Columns().size();
    }
    // After the reads, one view-entry audit row per call, with ids from 1001 upward.
    db_->Execute(
        "INSERT INTO ACT (IDACT, SFACT, TBL, USR, CAS, ID, CNT, SFAPP, SFORG) VALUES (:I, '?', "
        "'NETNRC', 'ANA', :C, 'TRAN', 'IdNetNrc#|800', 'P', 2)",
        {{"I", ++act_}, {"C", Clock::Now()}});
  }
  // Non-zero once any read returned a row; the PRO and PRI lists alone return 20 rows each.
  size_t Sink() const { return sink_; }

 private:
  std::unique_ptr<data::db::Connection> db_;
  int64_t act_ = 1000;
  size_t sink_ = 0;
};

}  // namespace

int main() {
  const auto folder =
      std::filesystem::temp_directory_path() / ("radod-bench-screen-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // plain is built first and soap second, so leaving the block destroys soap, then plain, both
    // before the folder is removed.
    PlainScreen plain(folder);
    SoapScreen soap(folder);
    // The two bodies alternate in turns. The results are scaled by 1000 to print as milliseconds,
    // and the ratio is SOAP over bare reads, so above 1 is GetTransaction's extra cost.
    const auto [bare, screen] = bench::TimeInTurns(
        kTurns, kCallsPerTurn, [&] { plain.Call(); }, [&] { soap.Call(); });
    if (plain.Sink() == 0) std::fprintf(stderr, "no rows read\n");
    std::printf(
        "SQLite order screen of a buy: bare reads %.2f ms, GetTransaction through SOAP %.2f ms, "
        "ratio %.2f\n",
        bare * 1000, screen * 1000, screen / bare);
  }
  std::filesystem::remove_all(folder);
  return 0;
}

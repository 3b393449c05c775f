// Two server processes on one PostgreSQL database send packages at the same time: every order
// gets exactly one order-book row and the order-book numbers run without gaps or repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "common/clock.h"
#include "data/pool/tdm.h"
#include "datapacket/packet_builder.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"
#include "security/password_hash.h"
#include "settings/process_settings.h"
#include "support/db_backends.h"
#include "support/server_instance.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::Value;

// Wraps a single name=value pair into a one-row request packet, because a SEND request carries
// only the package id.
std::string Packet(const std::string& name, const std::string& value) {
  return datapacket::AppendRow({name}, {}, "", "", {name + "=" + value});
}

TEST(OrderBookServers, ConcurrentSendsFromTwoServersGiveOneRowPerOrderAndConsecutiveNumbers) {
  // The test needs a PostgreSQL connection string, because two server processes must write to one
  // shared database at the same time. Without it the test is skipped rather than failed.
  if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
  const testing::FreshDatabase database(data::db::Backend::PostgreSQL);
  // Both servers get MINCON=1 and the same database alias and user, so their sends compete for the
  // same package, order and order-book rows.
  ServerInstance first({"MINCON=1"}), second({"MINCON=1"});
  first.UseDatabase(database.Alias(), database.User());
  second.UseDatabase(database.Alias(), database.User());
  first.Start({{"RADOD_ADMIN_PASSWORD", "Admin.Start1"}});
  second.Start();
  // The test's own connection seeds the reference rows below and later reads the results. It is
  // separate from the connections the two servers open.
  auto db = database.Connect();
  auto exec = [&](const std::string& sql, data::db::ParamList params = {}) {
    db->Execute(sql, params);
  };
  exec("INSERT INTO ORG (SFORG, KRT, NZV) VALUES (2, 'PE12', 'Poslovalnica')");
  exec("INSERT INTO OSB (SFOSB, NZV, IME, SFSOS) VALUES (10, 'Novak', 'Ana', 'F')");
  exec("INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT) VALUES (20, 10, 'N', 'T-20')");
  exec(
      "INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, TRG_VELJAVNOST) VALUES (1, '2', 'S', "
      "'Ljubljana', 30)");
  exec("INSERT INTO SFVP (SFVP, KRT, NZV, SFGLVENT) VALUES (100, 'KRKG', 'Krka', 'V')");
  // The INISET key NovoStevilcenjeKnjigeNarocil is set to 'D' before any send, and the gap-free
  // numbering check at the end runs under that setting.
  exec("UPDATE INISET SET VREDNOST = 'D' WHERE KLJUC = 'NovoStevilcenjeKnjigeNarocil'");
  // Two users share client 10 and org 2, so that each server thread logs in as its own user. Both
  // get password Geslo.123 dated today and right '063'. The RGT ids 500 and 501 keep the inserted
  // keys distinct.
  for (const char* user : {"ANA", "BOR"}) {
    exec(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT) VALUES (:U, 10, 2, :G, "
        ":D, 0, 'D')",
        {{"U", user}, {"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
    exec("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (:I, :U, '063')",
         {{"I", std::string(user) == "ANA" ? 500 : 501}, {"U", user}});
  }

  // Entered packages of three buys each, prepared directly.
  constexpr int kPackagesPerServer = 4, kOrdersPerPackage = 3;
  // Process-wide settings are installed only while the packages are prepared in this process
  // through TDM, and they are cleared again once preparation ends.
  settings::InstallProcessSettings(settings::TIniSet{}, false, settings::TEuroChangeover{});
  // TDM gets one open connection plus a factory that opens more connections to the same fresh
  // database when it needs them.
  data::pool::TDM dm(database.Connect(), [&] { return database.Connect(); });
  dm.Usr = "ANA";
  dm.SfOrg = 2;
  dm.SfApp = "P";
  // packages[0] is sent by the first server and packages[1] by the second. Each holds 4 package
  // ids with 3 orders apiece, 24 orders in all.
  std::vector<int64_t> packages[2];
  for (auto& list : packages)
    for (int p = 0; p < kPackagesPerServer; ++p) {
      domain::orders::TNETPaketBODM paket(&dm);
      const int64_t id = paket.NewPaket();
      // Each package is saved with status V before its orders are added, so its orders belong to
      // an entered package.
      paket.SavePaket(domain::orders::RequestOf({{"IdNetPaket", Value(id)},
                                                 {"SfOsb", Value(10)},
                                                 {"IdPog", Value(20)},
                                                 {"Status", Value("V")}}),
                      "SAVE");
      for (int o = 0; o < kOrdersPerPackage; ++o) {
        domain::orders::TNETNRCBODM orders(&dm);
        // NewOrder creates a buy ("N") in package id. SaveOrder then enters it with status V,
        // security 100 and lot 5.
        const int64_t order = orders.NewOrder(id, "N");
        orders.SaveOrder(domain::orders::RequestOf({{"IdNetNrc", Value(order)},
                                                    {"Status", Value("V")},
                                                    {"SfVp", Value(100)},
                                                    {"Lot", Value("5")},
                                                    {"BestExec", Value("D")}}));
      }
      list.push_back(id);
    }
  settings::ClearProcessSettings();

  // sendAll logs in on one server, turns the login packet into an SID cookie, and sends that
  // server's packages one after another. A non-200 reply is kept as a fault string, so the checks
  // run on the main thread after join.
  auto sendAll = [&](const ServerInstance& server, const std::string& user,
                     const std::vector<int64_t>& ids, std::vector<std::string>& faults) {
    const SoapReply login =
        CallSoap(server.Port(), kBranchNamespace, "Login",
                 {{"AUsername", user}, {"APassword", "Geslo.123"}, {"ASID", ""}});
    const std::string cookie = "SID=" + SidOfLoginPacket(login.Value("return"));
    for (int64_t id : ids) {
      const SoapReply r = CallSoap(
          server.Port(), kBranchNamespace, "ChangeOrderStatus",
          {{"AStatus", "SEND"}, {"AXMLDPREQUEST", Packet("IdNetPaket", std::to_string(id))}},
          cookie);
      if (r.status != 200) faults.push_back(r.FaultString());
    }
  };
  // Each thread writes only to its own faults vector, so the two threads never share a container.
  std::vector<std::string> faults[2];
  // Both threads start one after the other, so the sends on the two servers interleave.
  std::thread a([&] { sendAll(first, "ANA", packages[0], faults[0]); });
  std::thread b([&] { sendAll(second, "BOR", packages[1], faults[1]); });
  a.join();
  b.join();
  // gtest evaluates the streamed message only when the expectation fails, so front() is reached
  // only when the vector is non-empty.
  EXPECT_TRUE(faults[0].empty()) << faults[0].front();
  EXPECT_TRUE(faults[1].empty()) << faults[1].front();

  // total is 2 servers × 4 packages × 3 orders = 24.
  const int total = 2 * kPackagesPerServer * kOrdersPerPackage;
  // Groups the order-book rows by order. N must be 1 for each order, and K is that single row's
  // book number.
  data::db::Query rows(
      *db, "SELECT IDNETNRC, COUNT(*) AS N, MAX(STKNJNRC) AS K FROM NRC GROUP BY IDNETNRC");
  rows.Open();
  std::vector<int64_t> numbers;
  while (rows.Next()) {
    EXPECT_EQ(rows.Get("N").AsInt(), 1);
    numbers.push_back(rows.Get("K").AsInt());
  }
  // Exactly 24 distinct orders must have order-book rows.
  ASSERT_EQ(numbers.size(), static_cast<size_t>(total));
  // After sorting, the numbers must be exactly 1..24. A repeat such as 1,2,2,4… breaks the check
  // at index 2 (expects 3), and a gap such as 1,3,… breaks it at index 1 (expects 2).
  std::sort(numbers.begin(), numbers.end());
  for (int i = 0; i < total; ++i) EXPECT_EQ(numbers[i], i + 1);
  // KIVLCK must hold no rows once both servers have finished sending.
  data::db::Query locks(*db, "SELECT COUNT(*) FROM KIVLCK");
  locks.Open();
  ASSERT_TRUE(locks.Next());
  EXPECT_EQ(locks.Get(size_t{0}).AsInt(), 0);
  // Each server process must stop with exit code 0.
  EXPECT_EQ(first.Stop(), 0);
  EXPECT_EQ(second.Stop(), 0);
}

}  // namespace
}  // namespace radod::test

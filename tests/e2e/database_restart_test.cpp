// A running server outlives its database server: after pooled connections are ended from
// outside, and after a restart of PostgreSQL, calls answer again on every pool item without
// restarting our server. Uses a private PostgreSQL server of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/clock.h"
#include "security/password_hash.h"
#include "support/private_postgres.h"
#include "support/server_instance.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::db::Backend;

TEST(DatabaseRestart, CallsAnswerAgainOnEveryPoolItem) {
  if (!testing::PostgresProgramsInstalled()) GTEST_SKIP() << "no PostgreSQL server programs";
  testing::PrivatePostgres postgres;
  // The server runs as an ordinary role, as it should; the superuser only sets it up.
  postgres.Execute(
      "CREATE ROLE radod_app LOGIN CREATEROLE; GRANT CREATE ON DATABASE postgres TO radod_app; "
      "CREATE SCHEMA radod_app AUTHORIZATION radod_app");
  const data::db::AliasConfig alias{
      "KIV", Backend::PostgreSQL,
      postgres.ConnectionString() + " user=radod_app options='-c search_path=radod_app'",
      "POSTGRESQL"};
  ServerInstance server({"MINCON=3", "MAXCON=3", "REQTO=5"});
  server.UseDatabase(alias, "radod_app");
  server.Start({{"RADOD_ADMIN_PASSWORD", "Admin.Start1"}});
  {
    auto db = data::db::Connection::Open(alias, "radod_app", "");
    db->Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT, LIMSFDJV) "
        "VALUES ('ANA', 1, 1, :G, :D, 0, 'D', 'N')",
        {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
    db->Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (101, 'ANA', '063')");
  }
  const SoapReply login =
      CallSoap(server.Port(), kBranchNamespace, "Login",
               {{"AUsername", "ANA"}, {"APassword", "Geslo.123"}, {"ASID", ""}});
  ASSERT_EQ(login.status, 200) << login.FaultString();
  const std::string cookie = "SID=" + SidOfLoginPacket(login.Value("return"));

  // Three clients at once keep every item busy; every call must answer.
  const auto everyItemAnswers = [&](const std::string& after) {
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 3; ++c)
      clients.emplace_back([&] {
        for (int k = 0; k < 5; ++k) {
          const SoapReply r =
              CallSoap(server.Port(), kBranchNamespace, "GetNoviObrasci", {}, cookie);
          if (r.status != 200) {
            ++failed;
            ADD_FAILURE() << after << ": " << r.FaultString();
          }
        }
      });
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(failed, 0) << after;
  };
  everyItemAnswers("start");
  EXPECT_GE(postgres.TerminateSessions("radod"), 1);
  everyItemAnswers("sessions ended from outside");
  postgres.Restart();
  everyItemAnswers("restart of PostgreSQL");
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
}  // namespace radod::test

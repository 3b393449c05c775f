// The road of one order through the real server on the embedded database and on PostgreSQL:
// a clerk opens a package, saves it, saves an order into it, sends it into the order book,
// and the screens, the package list and the revisions answer as the package moves on.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "data/pool/tdm.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/row_values.h"
#include "security/password_hash.h"
#include "support/db_backends.h"
#include "support/response_packets.h"
#include "support/server_instance.h"
#include "support/server_on_backend.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::Value;
using data::db::Backend;

// Runs the server on the backend chosen by the test parameter. SetUp seeds org 2, client 10 with
// bank number K10, contract 20, market 1, security 100 with a KTC row on market 1 dated
// 2000-01-01, and user ANA with password Geslo.123 and right '063'.
class OrderRoadE2E : public ServerOnBackendTest {
 protected:
  void SetUp() override {
    // When the parameter's backend is skipped, SetUp returns before any seed row is written.
    StartServer();
    if (IsSkipped()) return;
    Exec("INSERT INTO ORG (SFORG, KRT, NZV) VALUES (2, 'PE12', 'Poslovalnica')");
    Exec(
        "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK, SFSGS) VALUES (10, 'Novak', 'Ana', 'F', "
        "'K10', 'P')");
    Exec("INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT) VALUES (20, 10, 'N', 'T-20')");
    Exec(
        "INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, TRG_VELJAVNOST) VALUES (1, '2', 'S', "
        "'Ljubljana', 30)");
    Exec(
        "INSERT INTO SFVP (SFVP, KRT, NZV, SFVLTNMN, SFGLVENT) VALUES (100, 'KRKG', 'Krka', 'E', "
        "'V')");
    Exec("INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN) VALUES (1, 100, 1, :D)",
         {{"D", DateTime::FromDate(2000, 1, 1)}});
    Exec(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT) VALUES ('ANA', 10, 2, "
        ":G, :D, 0, 'D')",
        {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
    Exec("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (500, 'ANA', '063')");
  }

  // Calls an operation in the branch namespace on this server's port with cookie_. The cookie
  // stays nullopt, and so is not sent, until Login has run.
  SoapReply Branch(const std::string& op,
                   const std::vector<std::pair<std::string, std::string>>& params) {
    return CallSoap(server_.Port(), kBranchNamespace, op, params, cookie_);
  }
  // Logs ANA in with an empty ASID and keeps the SID from the login packet as the session cookie.
  // A failing ASSERT here ends only this helper, so the test body goes on without a cookie.
  void Login() {
    const SoapReply r = CallSoap(server_.Port(), kBranchNamespace, "Login",
                                 {{"AUsername", "ANA"}, {"APassword", "Geslo.123"}, {"ASID", ""}});
    ASSERT_EQ(r.status, 200) << r.FaultString();
    cookie_ = "SID=" + SidOfLoginPacket(r.Value("return"));
  }
  // Sends the values as a request packet to GetOrderAccount, with an empty response parameter to
  // be filled in the reply.
  SoapReply OrderAccount(const std::vector<std::pair<std::string, std::string>>& values) {
    return Branch("GetOrderAccount", {{"AXMLDPREQUEST", Packet(values)}, {"AXMLMPDPRESPONSE", ""}});
  }

  std::optional<std::string> cookie_;
};

TEST_P(OrderRoadE2E, OneOrderFromANewPackageIntoTheOrderBook) {
  // Every Branch call below depends on the cookie this login sets.
  Login();
  // The contract's only cash account is the screen's choice.
  Exec("INSERT INTO RCN (SFRCN, IDPOG, RCN, AKT, SFRCV) VALUES (5, 20, '0510', 'D', 'T')");
  Exec("UPDATE POG SET SFRCN = 5 WHERE IDPOG = 20");
  // The key is deleted before it is inserted, so SfRcv_TRR ends up with exactly one row, 'T',
  // whether or not the database already had one.
  Exec("DELETE FROM INISET WHERE KLJUC = 'SfRcv_TRR'");
  Exec("INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('SfRcv_TRR', 'T')");
  // A new package: the screen inserts it.
  const SoapReply opened = OrderAccount({{"SfOsb", "10"}, {"IdPog", "20"}});
  ASSERT_EQ(opened.status, 200) << opened.FaultString();
  EXPECT_EQ(opened.Value("return"), "INSERT");
  const std::string response = opened.Value("AXMLMPDPRESPONSE");
  const std::string id = FieldOf(Part(response, "RESPONSE"), "IdNetPaket");
  ASSERT_NE(id, "<none>");
  EXPECT_EQ(FieldOf(Part(response, "OSB"), "NZV"), "Novak");
  // The package takes cash account 5 from contract 20, and it comes back as "R5".
  EXPECT_EQ(FieldOf(Part(response, "RESPONSE"), "SfRcn"), "R5");
  // A client without a recorded category shows the default one.
  EXPECT_EQ(FieldOf(Part(response, "KATOSB"), "KatosbId"), "0");
  // Each section's BEGIN marker must exist and lie after the previous one. last holds position+1,
  // so a first section found at position 0 still passes the EXPECT_GT against 0.
  size_t last = 0;
  for (const char* section :
       {"TODO", "OSB", "DAVCNAIZJAVA", "BNT", "POG", "SFPOG", "SFPOG2", "POG2", "KATOSB", "RCN2",
        "RCN", "RESPONSE", "SIFPROF", "SIFPRIM", "NETPOO"}) {
    const size_t at = response.find(std::string("<BEGIN DATAPACKET=\"") + section + "\"/>");
    ASSERT_NE(at, std::string::npos) << section;
    EXPECT_GT(at + 1, last) << section;
    last = at + 1;
  }
  // A newly inserted package has status "0" before its first save.
  EXPECT_EQ(
      Scalar("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", int64_t{std::stoll(id)}}}),
      Value("0"));

  // Saved: "V", whatever status the request carries; the screen is then editable.
  SoapReply saved =
      Branch("ChangeOrderStatus",
             {{"AStatus", "SAVE"},
              {"AXMLDPREQUEST",
               Packet({{"IdNetPaket", id}, {"SfOsb", "10"}, {"IdPog", "20"}, {"Status", "P"}})}});
  ASSERT_EQ(saved.status, 200) << saved.FaultString();
  EXPECT_EQ(
      Scalar("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", int64_t{std::stoll(id)}}}),
      Value("V"));
  // After the save, the screen opens the same package in EDIT mode.
  EXPECT_EQ(OrderAccount({{"IdNetPaket", id}}).Value("return"), "EDIT");

  // An order row as the order screen creates it, then saved by the branch.
  int64_t order = 0;
  {
    // The order is created in-process over a direct connection as radod. The enclosing block
    // limits the TDM to this one creation, and only the new order id leaves it.
    data::pool::TDM dm(data::db::Connection::Open(alias_, "radod", "radod"));
    dm.Usr = "ANA";
    dm.SfOrg = 2;
    dm.SfApp = "P";
    order = domain::orders::TNETNRCBODM(&dm).NewOrder(int64_t{std::stoll(id)}, "N");
  }
  // GlvTcj is sent as "12,5" with a comma as separator. The check after the call expects 12.5 in
  // NETNRC.
  const SoapReply orderSaved = Branch(
      "SaveTransaction",
      {{"AXMLDPREQUEST",
        datapacket::AppendRow(
            {"IdNetNrc", "SF", "Transakcija", "SfVp", "Lot", "BestExec", "SfNrcTcj", "GlvTcj"}, {},
            "Lot;GlvTcj;", "",
            {"IdNetNrc=" + std::to_string(order), "SF=SAVE", "Transakcija=N", "SfVp=100", "Lot=5",
             "BestExec=D", "SfNrcTcj=L", "GlvTcj=12,5"})}});
  ASSERT_EQ(orderSaved.status, 200) << orderSaved.FaultString();
  // Typed numbers of the request keep their value through the fields the save adds.
  EXPECT_EQ(Scalar("SELECT GLVTCJ FROM NETNRC WHERE IDNETNRC = :I", {{"I", order}}), Value(12.5));
  EXPECT_EQ(orderSaved.Value("return"), "OK");
  EXPECT_EQ(Scalar("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", {{"I", order}}), Value("V"));
  // Saving the buy of security 100 also writes the package description "Nakup VP".
  EXPECT_EQ(
      Scalar("SELECT OPIS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", int64_t{std::stoll(id)}}}),
      Value("Nakup VP"));
  // A SaveTransaction whose IdNetNrc is "0" still answers OK.
  EXPECT_EQ(
      Branch("SaveTransaction", {{"AXMLDPREQUEST", Packet({{"IdNetNrc", "0"}})}}).Value("return"),
      "OK");

  // Sent: "P" and one order-book row; the screen only shows it now.
  const SoapReply sent = Branch(
      "ChangeOrderStatus", {{"AStatus", "SEND"}, {"AXMLDPREQUEST", Packet({{"IdNetPaket", id}})}});
  ASSERT_EQ(sent.status, 200) << sent.FaultString();
  EXPECT_EQ(
      Scalar("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", int64_t{std::stoll(id)}}}),
      Value("P"));
  // The send writes exactly one NRC order-book row for the package's single order.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NRC WHERE IDNETNRC = :I", {{"I", order}}), Value(1));
  EXPECT_EQ(OrderAccount({{"IdNetPaket", id}}).Value("return"), "BROWSE");
  // A SAVE on a package that is already sent is refused with a status-change fault that names the
  // current and the new status.
  EXPECT_EQ(Branch("ChangeOrderStatus",
                   {{"AStatus", "SAVE"},
                    {"AXMLDPREQUEST", Packet({{"IdNetPaket", id}, {"Status", "V"}})}})
                .FaultString(),
            "Neveljaven poskus spremembe statusa naročila. Trenutni status: \"Poslano\", nov "
            "status: \"Vneseno\".");
  // ARCHIVE on this sent package answers only the generic internal-error fault.
  EXPECT_EQ(Branch("ChangeOrderStatus",
                   {{"AStatus", "ARCHIVE"}, {"AXMLDPREQUEST", Packet({{"IdNetPaket", id}})}})
                .FaultString(),
            "INTERNAL ERROR !");

  // The package list and the revisions.
  const SoapReply list = Branch(
      "GetOrders", {{"AXMLDPRequest", Packet({{"STATUSLIST", "'P'"}})}, {"AXMLMPDPResponse", ""}});
  // The status list is passed with its quotes ("'P'"). The sent package is the only hit, so there
  // is one page.
  ASSERT_EQ(list.status, 200) << list.FaultString();
  EXPECT_EQ(FieldOf(Part(list.Value("AXMLMPDPResponse"), "NETPAKET"), "IDNETPAKET"), id);
  EXPECT_EQ(FieldOf(Part(list.Value("AXMLMPDPResponse"), "RESPONSE"), "PAGES"), "1");
  const SoapReply none = Branch(
      "GetOrders", {{"AXMLDPRequest", Packet({{"STATUSLIST", ""}})}, {"AXMLMPDPResponse", ""}});
  // An empty STATUSLIST gives an empty NETPAKET section and PAGES 0.
  EXPECT_EQ(Part(none.Value("AXMLMPDPResponse"), "NETPAKET"), "");
  EXPECT_EQ(FieldOf(Part(none.Value("AXMLMPDPResponse"), "RESPONSE"), "PAGES"), "0");
  // A start date later than the end date is refused before any list is built.
  EXPECT_EQ(Branch("GetOrders", {{"AXMLDPRequest",
                                  Packet({{"DATEFROM", "02.01.2026"}, {"DATETO", "01.01.2026"}})},
                                 {"AXMLMPDPResponse", ""}})
                .FaultString(),
            "Začetni datum je večji od končnega.");
  // For a sent package, GetRevision answers BROWSE, its REVISION section carries the status lookup
  // "Poslano", and HasStanjeStranke is N.
  const SoapReply revision = Branch("GetRevision", {{"AIdNetPaket", id}, {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(revision.status, 200) << revision.FaultString();
  EXPECT_EQ(revision.Value("return"), "BROWSE");
  EXPECT_NE(Part(revision.Value("AXMLMPDPRESPONSE"), "REVISION").find("STATUSLKP=\"Poslano\""),
            std::string::npos)
      << revision.Value("AXMLMPDPRESPONSE");
  EXPECT_EQ(FieldOf(Part(revision.Value("AXMLMPDPRESPONSE"), "RESPONSE"), "HasStanjeStranke"), "N");

  // Deleted whatever its status, with its orders.
  ASSERT_EQ(Branch("DeleteOrder", {{"AIdNetPaket", id}}).status, 200);
  // DeleteOrder removes the sent package and every NETNRC row in it.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NETPAKET WHERE IDNETPAKET = :I",
                   {{"I", int64_t{std::stoll(id)}}}),
            Value(0));
  EXPECT_EQ(
      Scalar("SELECT COUNT(*) FROM NETNRC WHERE IDNETPAKET = :I", {{"I", int64_t{std::stoll(id)}}}),
      Value(0));
}

TEST_P(OrderRoadE2E, PlainSavesDeletionsAndWhatIsNotBuiltYet) {
  Login();
  // Opens a fresh package for client 10 and contract 20 and reads its id from the RESPONSE
  // section.
  const std::string id = FieldOf(
      Part(OrderAccount({{"SfOsb", "10"}, {"IdPog", "20"}}).Value("AXMLMPDPRESPONSE"), "RESPONSE"),
      "IdNetPaket");
  const int64_t package = std::stoll(id);
  // An in-process TDM, opened before the restart below, creates all orders of this test. Two of
  // the three new orders are then moved by SQL: confirmed to P with lot 5, and changed to C.
  data::pool::TDM dm(data::db::Connection::Open(alias_, "radod", "radod"));
  dm.Usr = "ANA";
  dm.SfOrg = 2;
  dm.SfApp = "P";
  domain::orders::TNETNRCBODM orders(&dm);
  const int64_t draft = orders.NewOrder(package, "N");
  const int64_t confirmed = orders.NewOrder(package, "N");
  const int64_t changed = orders.NewOrder(package, "N");
  Exec("UPDATE NETNRC SET STATUS = 'P', LOT = 5 WHERE IDNETNRC = :I", {{"I", confirmed}});
  Exec("UPDATE NETNRC SET STATUS = 'C' WHERE IDNETNRC = :I", {{"I", changed}});

  // A plain save of an order beyond entry answers "OK" and changes nothing.
  const SoapReply skipped =
      Branch("SaveTransaction",
             {{"AXMLDPREQUEST",
               Packet({{"IdNetNrc", std::to_string(confirmed)}, {"SF", "SAVE"}, {"Lot", "9"}})}});
  EXPECT_EQ(skipped.Value("return"), "OK") << skipped.FaultString();
  // LOT still reads 5.0, not the 9 the request carried.
  EXPECT_EQ(Scalar("SELECT LOT FROM NETNRC WHERE IDNETNRC = :I", {{"I", confirmed}}).AsFloat(),
            5.0);

  // A bank customer number that no client carries cannot be taken over yet.
  const SoapReply unknown = OrderAccount({{"KrtBnk", "K99"}});
  EXPECT_EQ(unknown.FaultString(), "INTERNAL ERROR !");
  // FormatDateTime with "yyyymmdd" builds today's log file name, and the server's log must contain
  // the takeover message for K99.
  const std::string day = FormatDateTime("yyyymmdd", Clock::Today());
  EXPECT_NE(server_.ReadFile("radod_log_" + day + ".log")
                .find("Prevzem komitenta K99 iz registra banke še ni na voljo."),
            std::string::npos);

  // Deleting the package takes its drafts along and leaves the changed order behind.
  ASSERT_EQ(Branch("DeleteOrder", {{"AIdNetPaket", id}}).status, 200);
  // draft and confirmed are both gone, while changed remains with status C.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NETNRC WHERE IDNETNRC IN (:A, :B)",
                   {{"A", draft}, {"B", confirmed}}),
            Value(0));
  EXPECT_EQ(Scalar("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", {{"I", changed}}), Value("C"));

  // With the cost disclosure switched on, a save fails clearly and writes nothing.
  Exec("UPDATE INISET SET VREDNOST = 'D' WHERE KLJUC IN ('ExAnte_40297', 'Poslovalnica01_36920')");
  Exec("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (501, 'ANA', '064')");
  server_.Stop();
  server_.Start();
  Login();
  const int64_t other = std::stoll(FieldOf(
      Part(OrderAccount({{"SfOsb", "10"}, {"IdPog", "20"}}).Value("AXMLMPDPRESPONSE"), "RESPONSE"),
      "IdNetPaket"));
  // The new package is saved first, so it has status V before its order is created.
  ASSERT_EQ(
      Branch("ChangeOrderStatus",
             {{"AStatus", "SAVE"},
              {"AXMLDPREQUEST",
               Packet({{"IdNetPaket", std::to_string(other)}, {"SfOsb", "10"}, {"IdPog", "20"}})}})
          .status,
      200);
  // The order is created with the TDM opened before the restart, directly in the shared database.
  const int64_t order = orders.NewOrder(other, "N");
  const SoapReply refused =
      Branch("SaveTransaction", {{"AXMLDPREQUEST", Packet({{"IdNetNrc", std::to_string(order)},
                                                           {"SF", "SAVE"},
                                                           {"SfVp", "100"},
                                                           {"Lot", "5"},
                                                           {"BestExec", "D"}})}});
  // The save is refused with the cost-disclosure fault, and the order keeps status "0".
  EXPECT_EQ(refused.FaultString(),
            "Izračun stroškov ex-ante še ni na voljo; naročilo ni shranjeno.");
  EXPECT_EQ(Scalar("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", {{"I", order}}), Value("0"));

  // A send that qualifies for automatic finishing: the head office finishes the package at
  // once, accepting its buy.
  orders.SaveOrder(domain::orders::RequestOf({{"IdNetNrc", Value(order)},
                                              {"Status", Value("V")},
                                              {"SfVp", Value(100)},
                                              {"Lot", Value("5")},
                                              {"BestExec", Value("D")}}));
  // After the in-process save, this send goes straight to package status Z and order status P,
  // with one NRC row.
  ASSERT_EQ(Branch("ChangeOrderStatus",
                   {{"AStatus", "SEND"},
                    {"AXMLDPREQUEST", Packet({{"IdNetPaket", std::to_string(other)}})}})
                .status,
            200);
  EXPECT_EQ(Scalar("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", other}}),
            Value("Z"));
  EXPECT_EQ(Scalar("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", {{"I", order}}), Value("P"));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NRC WHERE IDNETNRC = :I", {{"I", order}}), Value(1));
}

// Each test runs once on SQLite and once on PostgreSQL, and its name carries the backend name from
// BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, OrderRoadE2E,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testing::BackendName);

}  // namespace
}  // namespace radod::test

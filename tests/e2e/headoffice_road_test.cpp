// The road of a sent package through the head office on the real server, on the embedded
// database and on PostgreSQL: listing, take-over, a second clerk browsing, acceptance and
// refusal, print entry, release and finishing; and clerks on two server processes sharing one
// PostgreSQL database who open the same free package at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/clock.h"
#include "data/pool/tdm.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/accounts/net_rcn_bodm.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"
#include "domain/persons/net_poo_bodm.h"
#include "security/password_hash.h"
#include "settings/process_settings.h"
#include "support/db_backends.h"
#include "support/response_packets.h"
#include "support/server_instance.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::Value;
using data::db::Backend;
using Fields = std::vector<std::pair<std::string, std::string>>;

// A database with a client, a contract, a security, a branch clerk and head-office clerks.
void Populate(data::db::Connection& db, const std::vector<std::string>& headOfficeClerks) {
  // The keys set here (organisation 2, person 10, contract 20, TRG row 1, security 100 and BNT 3)
  // are the ones EnteredPackage, the domain calls and the SQL checks of the tests refer to.
  for (const char* sql : {
           "INSERT INTO ORG (SFORG, KRT, NZV) VALUES (2, 'PE12', 'Poslovalnica')",
           "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK, SFSGS) VALUES (10, 'Novak', 'Ana', "
           "'F', 'K10', 'P')",
           "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT) VALUES (20, 10, 'N', 'T-20')",
           "INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, TRG_VELJAVNOST) VALUES (1, '2', 'S', "
           "'Ljubljana', 30)",
           "INSERT INTO SFVP (SFVP, KRT, NZV, SFVLTNMN, SFGLVENT) VALUES (100, 'KRKG', 'Krka', "
           "'E', 'V')",
           "INSERT INTO BNT (SFBNT, NZV) VALUES (3, 'Standard')",
       })
    db.Execute(sql);
  // The KTC row ties security 100 to TRG row 1, and its day is bound as a parameter value rather
  // than written into the SQL text.
  db.Execute("INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN) VALUES (1, 100, 1, :D)",
             {{"D", DateTime::FromDate(2000, 1, 1)}});
  // Each added user takes the next RGT id, so ANA gets 501 and the clerks 502, 503 and on in the
  // order given.
  int64_t right = 500;
  // Every user shares person 10, organisation 2 and the password LoginCookie sends; only the user
  // name and the RGT code differ.
  auto addUser = [&](const std::string& name, const char* sfRgt) {
    db.Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT) VALUES (:U, 10, 2, :G, "
        ":D, 0, 'D')",
        {{"U", name}, {"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
    db.Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (:I, :U, :R)",
               {{"I", ++right}, {"U", name}, {"R", sfRgt}});
  };
  // ANA, with code 063, logs in on the branch namespace; each head-office clerk gets code 061 and
  // logs in on the head-office namespace.
  addUser("ANA", "063");
  for (const std::string& clerk : headOfficeClerks) addUser(clerk, "061");
}

// An entered package of the branch clerk with orders of the given transactions; their ids.
std::vector<int64_t> EnteredPackage(data::pool::TDM& dm, const std::vector<std::string>& trans,
                                    int64_t* idNetPaket) {
  // The domain objects below run inside the test process, so the process settings are installed
  // before them and cleared before the ids are returned.
  settings::InstallProcessSettings(settings::TIniSet{}, false, settings::TEuroChangeover{});
  // NewPaket hands out the id written through idNetPaket; the package is then saved for person 10
  // and contract 20 with status V.
  domain::orders::TNETPaketBODM paket(&dm);
  *idNetPaket = paket.NewPaket();
  paket.SavePaket(domain::orders::RequestOf({{"IdNetPaket", Value(*idNetPaket)},
                                             {"SfOsb", Value(10)},
                                             {"IdPog", Value(20)},
                                             {"Status", Value("V")}}),
                  "SAVE");
  // The ids come back in the order of trans, which is how the tests pick orders[0] and orders[1].
  std::vector<int64_t> ids;
  for (const std::string& code : trans) {
    domain::orders::TNETNRCBODM orders(&dm);
    const int64_t order = orders.NewOrder(*idNetPaket, code);
    // Every order is saved with status V on security 100 with lot 5.
    orders.SaveOrder(domain::orders::RequestOf({{"IdNetNrc", Value(order)},
                                                {"Status", Value("V")},
                                                {"SfVp", Value(100)},
                                                {"Lot", Value("5")},
                                                {"BestExec", Value("D")}}));
    ids.push_back(order);
  }
  settings::ClearProcessSettings();
  return ids;
}

// Only a branch login carries an extra empty ASID; the result is a ready cookie of the form
// SID=<sid> for later calls.
std::string LoginCookie(int port, const std::string& ns, const std::string& user) {
  Fields params = {{"AUsername", user}, {"APassword", "Geslo.123"}};
  if (ns == kBranchNamespace) params.emplace_back("ASID", "");
  const SoapReply r = CallSoap(port, ns, "Login", params);
  // EXPECT rather than ASSERT, so a failed login is reported and the reply is still parsed for a
  // SID.
  EXPECT_EQ(r.status, 200) << r.FaultString();
  return "SID=" + SidOfLoginPacket(r.Value("return"));
}

// Each test runs once per backend: on SQLite the test shares the kiv.db file in the server's
// folder; on PostgreSQL both use a fresh database, and the test is skipped when RADOD_TEST_PG is
// empty.
class HeadOfficeRoadE2E : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // The PostgreSQL database has to be handed to the server before Start; the SQLite file is
    // opened only after Start, in the server's folder.
    if (GetParam() == Backend::PostgreSQL) {
      if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
      database_ = std::make_unique<testing::FreshDatabase>(Backend::PostgreSQL);
      server_.UseDatabase(database_->Alias(), database_->User());
    }
    server_.Start({{"RADOD_ADMIN_PASSWORD", "Admin.Start1"}});
    // database_ stays null on SQLite, and that choice picks the alias the test itself connects
    // with.
    const data::db::AliasConfig alias =
        database_ ? database_->Alias()
                  : data::db::AliasConfig{"KIV", Backend::SQLite,
                                          (server_.Folder() / "kiv.db").string(), "SQLITE"};
    // The test's own data manager acts as ANA in organisation 2, the identity under which
    // EnteredPackage saves packages and orders.
    dm_ = std::make_unique<data::pool::TDM>(data::db::Connection::Open(alias, "radod", "radod"));
    dm_->Usr = "ANA";
    dm_->SfOrg = 2;
    dm_->SfApp = "P";
    // CEN and EVA are the two head-office clerks of the parameterised tests.
    Populate(dm_->dbKiv(), {"CEN", "EVA"});
  }
  // The id is bound to :I, and the first column of the first row is returned, or an empty Value
  // when the query yields no row; checks that need no id pass 0 or 1 into a condition that always
  // holds, such as IDACT > 0.
  Value Scalar(const std::string& sql, int64_t id) {
    data::db::Query q(dm_->dbKiv(), sql);
    q.Set("I", id).Open();
    return q.Next() ? q.Get(size_t{0}) : Value();
  }
  std::string Text(const std::string& sql, int64_t id) {
    return domain::orders::TextOf(Scalar(sql, id));
  }
  // Each call goes to this fixture's server with the given session cookie.
  SoapReply Call(const std::string& ns, const std::string& cookie, const std::string& op,
                 const Fields& params) {
    return CallSoap(server_.Port(), ns, op, params, cookie);
  }
  // The branch clerk sends the whole package with ChangeOrderStatus and status SEND.
  SoapReply Send(const std::string& branch, int64_t id) {
    return Call(
        kBranchNamespace, branch, "ChangeOrderStatus",
        {{"AStatus", "SEND"}, {"AXMLDPREQUEST", Packet({{"IdNetPaket", std::to_string(id)}})}});
  }
  // The tests read the return as EDIT for the clerk who holds or takes the package and as BROWSE
  // for any other clerk and for a finished package.
  SoapReply OpenPackage(const std::string& clerk, int64_t id) {
    return Call(kHeadOfficeNamespace, clerk, "GetOrderAccount",
                {{"AXMLDPRequest", Packet({{"IDNETPAKET", std::to_string(id)}})},
                 {"AXMLMPDPResponse", ""}});
  }

  // The first test searches the kivasc log file in this server's folder for entries written during
  // its calls.
  ServerInstance server_{{"DEBUGLOGC=D", "DEBUGLOG=D"}};
  std::unique_ptr<testing::FreshDatabase> database_;
  std::unique_ptr<data::pool::TDM> dm_;
};

TEST_P(HeadOfficeRoadE2E, SentPackageIsListedTakenOverDecidedReleasedAndFinished) {
  // EnteredPackage fills id with the new package's key.
  int64_t id = 0;
  // Two orders of transaction N, so one can be accepted and the other refused.
  const std::vector<int64_t> orders = EnteredPackage(*dm_, {"N", "N"}, &id);
  const std::string branch = LoginCookie(server_.Port(), kBranchNamespace, "ANA");
  // Everything after depends on the package having been sent, hence ASSERT.
  ASSERT_EQ(Send(branch, id).status, 200);
  const std::string cen = LoginCookie(server_.Port(), kHeadOfficeNamespace, "CEN");
  const std::string eva = LoginCookie(server_.Port(), kHeadOfficeNamespace, "EVA");
  const std::string ho = kHeadOfficeNamespace;

  // Listed by its send day, without dates too.
  const SoapReply listed =
      Call(ho, cen, "GetOrders",
           {{"AXMLDPRequest", Packet({{"STATUSLIST", "'P','O'"}})}, {"AXMLMPDPResponse", ""}});
  // The list comes back in the AXMLMPDPResponse parameter with an empty return; STATUSLIST is a
  // quoted list, and a sent package has status P (see the third test).
  ASSERT_EQ(listed.status, 200) << listed.FaultString();
  EXPECT_EQ(listed.Value("return"), "");
  const std::string list = listed.Value("AXMLMPDPResponse");
  EXPECT_EQ(FieldOf(Part(list, "NETPAKET"), "IDNETPAKET"), std::to_string(id));
  // One package fits on one page.
  EXPECT_EQ(FieldOf(Part(list, "RESPONSE"), "PAGES"), "1");
  // A DATEFROM later than DATETO is answered with a fault instead of an empty list.
  const SoapReply reversed =
      Call(ho, cen, "GetOrders",
           {{"AXMLDPRequest",
             Packet({{"DATEFROM", "02.01.2026"}, {"DATETO", "01.01.2026"}, {"STATUSLIST", "'P'"}})},
            {"AXMLMPDPResponse", ""}});
  EXPECT_EQ(reversed.FaultString(), "Začetni datum je večji od končnega.");

  // The first clerk takes it over; the second only browses.
  const SoapReply taken = OpenPackage(cen, id);
  // Taking over changes NETPAKET from P to O and records CEN in USRPRJ; the owner sees Locked
  // FALSE.
  ASSERT_EQ(taken.status, 200) << taken.FaultString();
  EXPECT_EQ(taken.Value("return"), "EDIT");
  // The sections are checked in order, not just as a set.
  EXPECT_EQ(SectionNames(taken.Value("AXMLMPDPResponse")),
            (std::vector<std::string>{"OSB", "POG", "SFPOG", "RESPONSE"}));
  EXPECT_EQ(FieldOf(Part(taken.Value("AXMLMPDPResponse"), "RESPONSE"), "Locked"), "FALSE");
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", id), "O");
  EXPECT_EQ(Text("SELECT USRPRJ FROM NETPAKET WHERE IDNETPAKET = :I", id), "CEN");
  // A second clerk opening a held package gets BROWSE with Locked TRUE, and the owner in USRPRJ
  // stays CEN.
  const SoapReply browsed = OpenPackage(eva, id);
  EXPECT_EQ(browsed.Value("return"), "BROWSE");
  EXPECT_EQ(FieldOf(Part(browsed.Value("AXMLMPDPResponse"), "RESPONSE"), "Locked"), "TRUE");
  EXPECT_EQ(Text("SELECT USRPRJ FROM NETPAKET WHERE IDNETPAKET = :I", id), "CEN");
  // The read entries (the table name cut to the column's eight characters).
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACT WHERE TBL = 'NETPAKET' AND SFACT = '?' AND ID = "
                   "'ORDACC' AND USR IN ('CEN', 'EVA') AND IDACT > :I",
                   0)
                .AsInt(),
            2);

  // The holder gets the order list in EDIT mode with five sections.
  const SoapReply list2 = Call(
      ho, cen, "GetOrderTransactions",
      {{"AXMLDPRequest", Packet({{"IDNETPAKET", std::to_string(id)}})}, {"AXMLMPDPResponse", ""}});
  ASSERT_EQ(list2.status, 200) << list2.FaultString();
  EXPECT_EQ(list2.Value("return"), "EDIT");
  EXPECT_EQ(SectionNames(list2.Value("AXMLMPDPResponse")),
            (std::vector<std::string>{"OSB", "POG", "NETNRC", "NETPT", "RAZZAV"}));
  // EVA opens one order while CEN holds the package, so she only browses it.
  const SoapReply order = Call(
      ho, eva, "GetTransaction",
      {{"AXMLDPRequest", Packet({{"IdNetNrc", std::to_string(orders[0])}, {"Transakcija", "N"}})},
       {"AXMLMPDPResponse", ""}});
  ASSERT_EQ(order.status, 200) << order.FaultString();
  EXPECT_EQ(order.Value("return"), "BROWSE");
  EXPECT_EQ(FieldOf(Part(order.Value("AXMLMPDPResponse"), "NETNRC"), "IDNETNRC"),
            std::to_string(orders[0]));

  // Accept one order, refuse the other.
  const SoapReply accepted =
      Call(ho, cen, "ChangeTransactionStatus",
           {{"AStatus", "ACCEPT"},
            {"AXMLDPREQUEST", Packet({{"IdNetNrc", std::to_string(orders[0])}})}});
  // Acceptance moves an N order from V to P.
  ASSERT_EQ(accepted.status, 200) << accepted.FaultString();
  EXPECT_EQ(Text("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", orders[0]), "P");
  // Refusal with a note in OpombaC moves the order to Z.
  const SoapReply refused = Call(
      ho, cen, "ChangeTransactionStatus",
      {{"AStatus", "REFUSE"},
       {"AXMLDPREQUEST", Packet({{"IdNetNrc", std::to_string(orders[1])}, {"OpombaC", "ne"}})}});
  ASSERT_EQ(refused.status, 200) << refused.FaultString();
  EXPECT_EQ(Text("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", orders[1]), "Z");
  // A status the operation does not know is answered with the generic fault text.
  EXPECT_EQ(Call(ho, cen, "ChangeTransactionStatus",
                 {{"AStatus", "MAYBE"},
                  {"AXMLDPREQUEST", Packet({{"IdNetNrc", std::to_string(orders[1])}})}})
                .FaultString(),
            "INTERNAL ERROR !");

  // History, an unknown print form with its entry, the custody request.
  const SoapReply history = Call(ho, cen, "GetOrderRevision",
                                 {{"AIdNetPaket", std::to_string(id)}, {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(history.status, 200) << history.FaultString();
  EXPECT_EQ(history.Value("return"), "BROWSE");
  EXPECT_EQ(SectionNames(history.Value("AXMLMPDPRESPONSE")), std::vector<std::string>{"REVISION"});
  // An unknown print form still answers 200 with an empty return.
  const SoapReply printed =
      Call(ho, cen, "GetPrintdata", {{"AXMLDPREQUEST", Packet({{"PRINT", "NEZNANO"}})}});
  ASSERT_EQ(printed.status, 200) << printed.FaultString();
  EXPECT_EQ(printed.Value("return"), "");
  // The count runs over every ACT row, so it is 1 only if no earlier step of the test wrote a
  // PRINT entry.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACT WHERE TBL = 'PRINT' AND SFACT = 'P' AND IDACT > :I", 0)
                .AsInt(),
            1);
  // Any well-formed packet is answered; a request that is not a packet ends in the generic fault.
  const SoapReply depository =
      Call(ho, cen, "GetDepository",
           {{"AXMLDPREQUEST", Packet({{"X", "1"}})}, {"AXMLMPDPResponse", ""}});
  EXPECT_EQ(depository.status, 200) << depository.FaultString();
  EXPECT_EQ(Call(ho, cen, "GetDepository", {{"AXMLDPREQUEST", "nič"}, {"AXMLMPDPResponse", ""}})
                .FaultString(),
            "INTERNAL ERROR !");

  // Released, the other clerk takes it over and finishes it.
  ASSERT_EQ(Call(ho, cen, "UnlockOrder", {{"AIdNetPaket", std::to_string(id)}}).status, 200);
  // After UnlockOrder the owner column reads as empty, so the package is free again.
  EXPECT_EQ(Text("SELECT USRPRJ FROM NETPAKET WHERE IDNETPAKET = :I", id), "");
  // EVA now opens the freed package and becomes its holder.
  EXPECT_EQ(OpenPackage(eva, id).Value("return"), "EDIT");
  // Only the current holder, EVA, finishes it; status goes to Z.
  const SoapReply finished = Call(
      ho, eva, "ChangeOrderStatus",
      {{"AStatus", "FINISH"}, {"AXMLDPREQUEST", Packet({{"IdNetPaket", std::to_string(id)}})}});
  ASSERT_EQ(finished.status, 200) << finished.FaultString();
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", id), "Z");
  // Once finished, every clerk, including the one who finished it, browses and sees Locked FALSE.
  for (const std::string& clerk : {cen, eva}) {
    const SoapReply closed = OpenPackage(clerk, id);
    EXPECT_EQ(closed.Value("return"), "BROWSE");
    EXPECT_EQ(FieldOf(Part(closed.Value("AXMLMPDPResponse"), "RESPONSE"), "Locked"), "FALSE");
  }
  // The log file is named with today's day in yyyymmdd form.
  const std::string day = FormatDateTime("yyyymmdd", Clock::Today());
  const std::string log = server_.ReadFile("kivasc_log_" + day + ".log");
  EXPECT_NE(log.find("TKIVCentrala.InternalChangeTransactionStatus: START"), std::string::npos);
  EXPECT_NE(log.find("TKIVCentrala.GetPrintData: END"), std::string::npos);
}

TEST_P(HeadOfficeRoadE2E, AcceptedAccountOpeningBecomesAContractWithItsAccountAndPerson) {
  // A package for a new trading account, with a cash account and an authorised person.
  dm_->dbKiv().Execute(
      "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK) VALUES (11, 'Kos', 'Eva', 'F', 'K11')");
  // As in EnteredPackage, process settings cover the domain calls that build the package.
  settings::InstallProcessSettings(settings::TIniSet{}, false, settings::TEuroChangeover{});
  domain::orders::TNETPaketBODM paket(dm_.get());
  const int64_t id = paket.NewPaket();
  // IdPog -1 means the package has no contract yet; acceptance of the opening gives it one
  // (checked below).
  paket.SavePaket(domain::orders::RequestOf({{"IdNetPaket", Value(id)},
                                             {"SfOsb", Value(10)},
                                             {"IdPog", Value(-1)},
                                             {"SfDjv", Value("N")},
                                             {"PogDMC", Value("D")},
                                             {"PogTT", Value("D")},
                                             {"SfPri", Value("1")},
                                             {"SfPro", Value("N")},
                                             {"TxtNsl", Value("Ulica 1")},
                                             {"Status", Value("V")}}),
                  "SAVE");
  domain::orders::TNETNRCBODM orders(dm_.get());
  // The single order is of transaction O, the account opening.
  const int64_t opening = orders.NewOrder(id, "O");
  orders.SaveOrder(domain::orders::RequestOf({{"IdNetNrc", Value(opening)},
                                              {"Status", Value("V")},
                                              {"SfVp", Value(100)},
                                              {"Lot", Value("1")}}));
  // A cash account for the package with SfOsbBnk 50 and number 1111.
  domain::accounts::TNETRCNBODM(dm_.get()).AddNetRcn(domain::orders::RequestOf(
      {{"IdNetPaket", Value(id)}, {"SfOsbBnk", Value(50)}, {"Rcn", Value("1111")}}));
  // Person 11, added just above, is attached to the package with P.
  domain::persons::TNETPOOBODM(dm_.get()).AddPooOrder(id, 11, "", "", "", "P");
  settings::ClearProcessSettings();
  const std::string branch = LoginCookie(server_.Port(), kBranchNamespace, "ANA");
  ASSERT_EQ(Send(branch, id).status, 200);

  const std::string cen = LoginCookie(server_.Port(), kHeadOfficeNamespace, "CEN");
  const std::string ho = kHeadOfficeNamespace;
  // CEN must hold the package, or the transaction screen would not open in EDIT.
  ASSERT_EQ(OpenPackage(cen, id).Value("return"), "EDIT");
  const SoapReply screen = Call(ho, cen, "GetTransaction",
                                {{"AXMLDPRequest", Packet({{"IdNetNrc", std::to_string(opening)}})},
                                 {"AXMLMPDPResponse", ""}});
  ASSERT_EQ(screen.status, 200) << screen.FaultString();
  EXPECT_EQ(screen.Value("return"), "EDIT");
  const std::vector<std::string> sections = SectionNames(screen.Value("AXMLMPDPResponse"));
  // Only the first three sections are compared; the ASSERT keeps the slice within the vector.
  ASSERT_GE(sections.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(sections.begin(), sections.begin() + 3),
            (std::vector<std::string>{"NETNRC", "NETPAKET", "BNT"}));
  // The same fields serve both acceptances below: the KDD card for the new contract and BNT 3.
  const Fields accept = {
      {"IdNetNrc", std::to_string(opening)}, {"PogKrtKDD", "KDD-7"}, {"SfBnt", "3"}};
  const SoapReply accepted = Call(ho, cen, "ChangeTransactionStatus",
                                  {{"AStatus", "ACCEPT"}, {"AXMLDPREQUEST", Packet(accept)}});
  ASSERT_EQ(accepted.status, 200) << accepted.FaultString();
  const int64_t idPog =
      Scalar("SELECT IDPOG FROM POG WHERE KRTKDD = 'KDD-7' AND 0 < :I", 1).AsInt();
  EXPECT_EQ(Scalar("SELECT IDPOG FROM NETPAKET WHERE IDNETPAKET = :I", id).AsInt(), idPog);
  // An accepted opening ends in R, unlike an accepted N order, which ends in P.
  EXPECT_EQ(Text("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", opening), "R");
  // The new contract carries two POGBON rows with BNT 3, one KATOSB row, the cash account and
  // authorised person 11.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POGBON WHERE IDPOG = :I AND SFBNT = 3", idPog).AsInt(), 2);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KATOSB WHERE IDPOG = :I", idPog).AsInt(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM RCN WHERE IDPOG = :I", idPog).AsInt(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POO WHERE IDPOG = :I AND SFOSB = 11", idPog).AsInt(), 1);
  // A second acceptance with the same KDD card is refused with a fault, as that trading account
  // now exists.
  EXPECT_EQ(Call(ho, cen, "ChangeTransactionStatus",
                 {{"AStatus", "ACCEPT"}, {"AXMLDPREQUEST", Packet(accept)}})
                .FaultString(),
            "Trgovalni račun s to številko že obstaja v KIV Mastru !");
  const SoapReply finished = Call(
      ho, cen, "ChangeOrderStatus",
      {{"AStatus", "FINISH"}, {"AXMLDPREQUEST", Packet({{"IdNetPaket", std::to_string(id)}})}});
  ASSERT_EQ(finished.status, 200) << finished.FaultString();
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", id), "Z");
}

TEST_P(HeadOfficeRoadE2E, FailedAutomaticFinishingLeavesTheSendAndChangesNothingElse) {
  data::db::Connection& db = dm_->dbKiv();
  // The setting row and the extra right for ANA are written before the restart below, and the send
  // then attempts the finishing the test name refers to.
  db.Execute("UPDATE INISET SET VREDNOST = 'D' WHERE KLJUC = 'Poslovalnica01_36920'");
  db.Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (900, 'ANA', '064')");
  // The finishing cannot close the package.
  if (GetParam() == Backend::PostgreSQL) {
    db.Execute(
        "CREATE FUNCTION radod_test_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
        "'injected failure'; END $$ LANGUAGE plpgsql");
    db.Execute(
        "CREATE TRIGGER radod_test_fail BEFORE UPDATE ON NETPAKET FOR EACH ROW WHEN "
        "(NEW.STATUS = 'Z') EXECUTE FUNCTION radod_test_fail()");
  } else {
    db.Execute(
        "CREATE TRIGGER radod_test_fail BEFORE UPDATE ON NETPAKET WHEN NEW.STATUS = 'Z' BEGIN "
        "SELECT RAISE(ABORT, 'injected failure'); END");
  }
  // The restart makes the server start with the changed setting, the right and the trigger already
  // in place.
  server_.Stop();
  server_.Start();
  int64_t id = 0;
  const std::vector<int64_t> orders = EnteredPackage(*dm_, {"N"}, &id);
  const std::string branch = LoginCookie(server_.Port(), kBranchNamespace, "ANA");
  const SoapReply sent = Send(branch, id);
  ASSERT_EQ(sent.status, 200) << sent.FaultString();
  // The send still answers 200: the package stays at P and its order at V, with one NRC row for
  // it.
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", id), "P");
  EXPECT_EQ(Text("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", orders[0]), "V");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NRC WHERE IDNETNRC = :I", orders[0]).AsInt(), 1);
  const std::string day = FormatDateTime("yyyymmdd", Clock::Today());
  // The failed finishing is reported only in the radod log, with the package id.
  EXPECT_NE(server_.ReadFile("radod_log_" + day + ".log")
                .find("Samodejni zaključek paketa " + std::to_string(id) + " ni uspel"),
            std::string::npos);
}

// Each TEST_P runs on both backends; the PostgreSQL run skips itself in SetUp when no connection
// string is set.
INSTANTIATE_TEST_SUITE_P(Backends, HeadOfficeRoadE2E,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testing::BackendName);

TEST(HeadOfficeServers, ManyClerksOnTwoServersOpeningOneFreePackageGiveOneOwner) {
  if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
  const testing::FreshDatabase database(Backend::PostgreSQL);
  // Two server processes on one PostgreSQL database.
  ServerInstance first({"MINCON=4"}), second({"MINCON=4"});
  first.UseDatabase(database.Alias(), database.User());
  second.UseDatabase(database.Alias(), database.User());
  // Only the first start gets the admin password; the second joins the same database.
  first.Start({{"RADOD_ADMIN_PASSWORD", "Admin.Start1"}});
  second.Start();
  // The test connects straight to the database for setup, as ANA in organisation 2.
  data::pool::TDM dm(database.Connect());
  dm.Usr = "ANA";
  dm.SfOrg = 2;
  dm.SfApp = "P";
  constexpr int kClerks = 8;
  std::vector<std::string> clerks;
  // Eight clerks, CEN0 to CEN7.
  for (int i = 0; i < kClerks; ++i) clerks.push_back("CEN" + std::to_string(i));
  Populate(dm.dbKiv(), clerks);
  int64_t id = 0;
  EnteredPackage(dm, {"N"}, &id);
  const std::string branch = LoginCookie(first.Port(), kBranchNamespace, "ANA");
  ASSERT_EQ(CallSoap(first.Port(), kBranchNamespace, "ChangeOrderStatus",
                     {{"AStatus", "SEND"},
                      {"AXMLDPREQUEST", Packet({{"IdNetPaket", std::to_string(id)}})}},
                     branch)
                .status,
            200);
  std::vector<std::string> cookies;
  // Clerks with an even index log in to the first server and those with an odd index to the
  // second, so both processes compete.
  for (int i = 0; i < kClerks; ++i)
    cookies.push_back(
        LoginCookie((i % 2 ? second : first).Port(), kHeadOfficeNamespace, clerks[i]));
  // Each thread counts itself in and spins until all eight have, so the eight calls start as close
  // together as possible.
  std::atomic<int> ready{0};
  std::vector<std::string> modes(kClerks);
  std::vector<std::thread> threads;
  for (int i = 0; i < kClerks; ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (ready < kClerks) std::this_thread::yield();
      const SoapReply r =
          CallSoap((i % 2 ? second : first).Port(), kHeadOfficeNamespace, "GetOrderAccount",
                   {{"AXMLDPRequest", Packet({{"IDNETPAKET", std::to_string(id)}})},
                    {"AXMLMPDPResponse", ""}},
                   cookies[i]);
      // A fault string is kept in place of the mode, and it then fails the BROWSE check below.
      modes[i] = r.status == 200 ? r.Value("return") : r.FaultString();
    });
  for (std::thread& t : threads) t.join();
  std::string owner;
  int edits = 0;
  // Exactly one clerk may get EDIT; owner holds that clerk's name, and every other clerk must get
  // BROWSE.
  for (int i = 0; i < kClerks; ++i) {
    if (modes[i] == "EDIT") {
      ++edits;
      owner = clerks[i];
    } else {
      EXPECT_EQ(modes[i], "BROWSE") << clerks[i];
    }
  }
  EXPECT_EQ(edits, 1);
  // The database must agree: USRPRJ names the single winner and the status is O.
  data::db::Query q(dm.dbKiv(), "SELECT USRPRJ, STATUS FROM NETPAKET WHERE IDNETPAKET = :I");
  q.Set("I", id).Open();
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(domain::orders::TextOf(q.Get(size_t{0})), owner);
  EXPECT_EQ(domain::orders::TextOf(q.Get(size_t{1})), "O");
  // Both servers must stop with exit code 0.
  EXPECT_EQ(first.Stop(), 0);
  EXPECT_EQ(second.Stop(), 0);
}

}  // namespace
}  // namespace radod::test

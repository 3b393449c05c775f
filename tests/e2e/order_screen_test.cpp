// The order screens, cash-account and authorised-person orders through the real server on
// the embedded database and on PostgreSQL: a clerk opens a new buy, adds a cash-account order
// and an authorised person to the package, and cancels and changes a sent buy.
#include <gtest/gtest.h>

#include <regex>
#include <tuple>

#include "common/clock.h"
#include "datapacket/packet_builder.h"
#include "security/password_hash.h"
#include "support/db_backends.h"
#include "support/server_instance.h"
#include "support/server_on_backend.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::db::Backend;

// Returns the text between the first BEGIN and the first END marker of the named packet, or an
// empty string when either marker is missing. The closing quote in the marker keeps "RCN" from
// matching the "RCN2" section.
std::string Section(const std::string& response, const std::string& name) {
  const std::string begin = "<BEGIN DATAPACKET=\"" + name + "\"/>";
  const std::string end = "<END DATAPACKET=\"" + name + "\"/>";
  const size_t from = response.find(begin);
  const size_t to = response.find(end);
  if (from == std::string::npos || to == std::string::npos) return {};
  return response.substr(from + begin.size(), to - from - begin.size());
}

// Returns the value of the first name="…" in the packet, or an empty string when there is none.
// The leading space and the "=" fixed after the name mean that "SfOsb" matches neither "
// KatSfOsb=" nor " SfOsbPog=". With several rows, only the first row's value is seen.
std::string Attribute(const std::string& packet, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(packet, match, std::regex(" " + name + "=\"([^\"]*)\""))) return {};
  return match[1];
}

// Builds a one-row packet with one field per pair, in the given order. For example,
// {{"IdNetPaket","700"},{"Transakcija","N"}} gives the names IdNetPaket and Transakcija and the
// lines IdNetPaket=700 and Transakcija=N.
std::string Request(const std::vector<std::pair<std::string, std::string>>& values) {
  datapacket::StringList names, lines;
  for (const auto& [name, value] : values) {
    names.push_back(name);
    lines.push_back(name + "=" + value);
  }
  return datapacket::AppendRow(names, {}, "", "", lines);
}

// Seeds user ANA with right '063', clients 10 (K10) and 11 (K11), contract 20 with cash account 5,
// and package 700 in status V for client 10. Each test then starts logged in.
class OrderScreenE2E : public ServerOnBackendTest {
 protected:
  void SetUp() override {
    StartServer();
    if (IsSkipped()) return;
    // ANA is inserted with LIMSFDJV 'N' and a password dated today. The package row at 700 refers
    // to her by USR.
    db_->Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT, LIMSFDJV) "
        "VALUES ('ANA', 1, 1, :G, :D, 0, 'D', 'N')",
        {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
    db_->Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (101, 'ANA', '063')");
    db_->Execute(
        "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK, SFSGS) VALUES (10, 'Novak', 'Ana', "
        "'F', 'K10', 'P')");
    db_->Execute(
        "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK) VALUES (11, 'Kos', 'Eva', 'F', 'K11')");
    db_->Execute(
        "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT, SFRCN) VALUES (20, 10, 'N', 'T-20', 5)");
    db_->Execute("INSERT INTO RCN (SFRCN, IDPOG, RCN, AKT) VALUES (5, 20, '0510', 'D')");
    db_->Execute(
        "INSERT INTO NETPAKET (IDNETPAKET, USR, STATUS, SFOSB, IDPOG, SFRCN, SFORG) VALUES (700, "
        "'ANA', 'V', 10, 20, 5, 1)");
    // Login is sent without a cookie, because cookie_ is still empty at this point.
    const SoapReply login =
        Branch("Login", {{"AUsername", "ANA"}, {"APassword", "Geslo.123"}, {"ASID", ""}});
    ASSERT_EQ(login.status, 200) << login.FaultString();
    cookie_ = "SID=" + SidOfLoginPacket(login.Value("return"));
  }

  // With no cookie argument the call carries no session cookie, which Login needs.
  SoapReply Branch(const std::string& op,
                   const std::vector<std::pair<std::string, std::string>>& params,
                   std::optional<std::string> cookie = std::nullopt) {
    return CallSoap(server_.Port(), kBranchNamespace, op, params, std::move(cookie));
  }
  // Calls an operation with the session cookie stored by SetUp or by a later login.
  SoapReply Call(const std::string& op,
                 const std::vector<std::pair<std::string, std::string>>& params) {
    return Branch(op, params, cookie_);
  }
  // Returns the first column of the first row as text, or an empty string when there is no row or
  // the value is NULL. Counts therefore compare as strings such as "0" or "1".
  std::string Text(const std::string& sql) {
    data::db::Query q(*db_, sql);
    q.Open();
    return q.Next() && !q.Get(size_t{0}).IsNull() ? q.Get(size_t{0}).AsString() : std::string();
  }

  // Unlike the road fixture, the cookie here is a plain string that SetUp always fills before a
  // test body runs.
  std::string cookie_;
};

TEST_P(OrderScreenE2E, NewBuyAppearsInTheNewStatusAndTheListShowsTheEnteredOrders) {
  // A new buy in package 700 answers INSERT with a new IdNetNrc. The order is stored with status
  // "0", and it takes the contract's cash account as "R5".
  SoapReply reply = Call("GetTransaction",
                         {{"AXMLDPREQUEST", Request({{"IdNetPaket", "700"}, {"Transakcija", "N"}})},
                          {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  EXPECT_EQ(reply.Value("return"), "INSERT");
  const std::string response = Section(reply.Value("AXMLMPDPRESPONSE"), "RESPONSE");
  const std::string id = Attribute(response, "IdNetNrc");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(Attribute(response, "SfRcn"), "R5");
  EXPECT_EQ(Text("SELECT STATUS FROM NETNRC WHERE IDNETNRC = " + id), "0");
  EXPECT_FALSE(Section(reply.Value("AXMLMPDPRESPONSE"), "RCN").empty());

  // Transfers are created as "+"; a package that does not exist gets nothing.
  reply = Call("GetTransaction",
               {{"AXMLDPREQUEST", Request({{"IdNetPaket", "700"}, {"Transakcija", "B"}})},
                {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  EXPECT_EQ(Attribute(Section(reply.Value("AXMLMPDPRESPONSE"), "RESPONSE"), "Transakcija"), "+");
  // Package 999 does not exist, so the call answers HTTP 500 and no order row is left for it.
  reply = Call("GetTransaction",
               {{"AXMLDPREQUEST", Request({{"IdNetPaket", "999"}, {"Transakcija", "N"}})},
                {"AXMLMPDPRESPONSE", ""}});
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(Text("SELECT COUNT(*) FROM NETNRC WHERE IDNETPAKET = 999"), "0");

  // The order is moved to V, and the list is then expected to show it with the screen in EDIT
  // mode.
  db_->Execute("UPDATE NETNRC SET STATUS = 'V' WHERE IDNETNRC = " + id);
  reply = Call("GetOrderTransactions",
               {{"AXMLDPRequest", Request({{"IdNetPaket", "700"}})}, {"AXMLMPDPResponse", ""}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  EXPECT_EQ(reply.Value("return"), "EDIT");
  EXPECT_EQ(Attribute(Section(reply.Value("AXMLMPDPResponse"), "NETNRC"), "IDNETNRC"), id);
  EXPECT_FALSE(Section(reply.Value("AXMLMPDPResponse"), "GRPTRANSAKCIJA").empty());
}

// The names of the response's sections in their order.
std::vector<std::string> SectionNames(const std::string& response) {
  std::vector<std::string> names;
  // Collects each BEGIN marker's name in order of appearance and keeps repeats, so two POS
  // sections give "POS" twice.
  const std::regex begin("<BEGIN DATAPACKET=\"([^\"]*)\"/>");
  for (auto it = std::sregex_iterator(response.begin(), response.end(), begin);
       it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

TEST_P(OrderScreenE2E, BuyScreenCarriesSecurityConditionAndClientSectionsInOrder) {
  // The SIF rows for NRCTCJ, NRCTRM and NRCPGJ are deleted first, so those sections hold exactly
  // the five codes inserted here.
  db_->Execute("INSERT INTO SFVP (SFVP, KRT, NZV) VALUES (100, 'KRKG', 'Krka')");
  db_->Execute("DELETE FROM SIF WHERE SSF IN ('NRCTCJ', 'NRCTRM', 'NRCPGJ')");
  for (const char* row : {"('NRCTCJ', 'T', 'Tržno', 'D')", "('NRCTCJ', 'L', 'Limitirano', 'D')",
                          "('NRCTCJ', 'p', 'Po presoji', 'D')", "('NRCTRM', 'D', 'Dnevno', 'D')",
                          "('NRCPGJ', 'F', 'Brez pogoja', 'D')"})
    db_->Execute(std::string("INSERT INTO SIF (SSF, SIF, NZV, AKT) VALUES ") + row);
  // SfVp 100 and SfPir N are passed along with the new buy, so the security sections (SFVP2 and
  // the rest) are filled.
  SoapReply reply = Call(
      "GetTransaction",
      {{"AXMLDPREQUEST",
        Request({{"IdNetPaket", "700"}, {"Transakcija", "N"}, {"SfVp", "100"}, {"SfPir", "N"}})},
       {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  EXPECT_EQ(reply.Value("return"), "INSERT");
  const std::string text = reply.Value("AXMLMPDPRESPONSE");
  const std::vector<std::string> expected = {
      "VLT",      "SFVP",   "SFVP2",     "TRG",       "KTCKORAK",    "NRCTCJ",  "NRCTRM",
      "NRCPGJ",   "NRCPIR", "SIFTCJPGJ", "SIFPGJIZV", "TRADING_RES", "KatOsb",  "POGOSB",
      "IDPOGPSR", "RCN",    "RCN2",      "OBVESTILA", "SIFPROF",     "SIFPRIM", "RESPONSE"};
  // The whole list of 21 names must match, so any added, dropped or reordered section fails the
  // check.
  EXPECT_EQ(SectionNames(text), expected);
  EXPECT_EQ(Attribute(Section(text, "SFVP2"), "KRT"), "KRKG");
  // The price condition at the broker's discretion needs its own right.
  const std::string prices = Section(text, "NRCTCJ");
  // ANA holds only right '063' here. The limit code "L" must be offered, and the discretionary "p"
  // must be filtered out.
  EXPECT_NE(prices.find("SIF=\"L\""), std::string::npos);
  EXPECT_EQ(prices.find("SIF=\"p\""), std::string::npos);
  EXPECT_EQ(Attribute(Section(text, "POGOSB"), "IDPOG"), "20");
  EXPECT_EQ(Attribute(Section(text, "RESPONSE"), "DmcTrg"), "N");

  // An accession statement shows the fund positions of the package's contract.
  reply = Call("GetTransaction",
               {{"AXMLDPREQUEST", Request({{"IdNetPaket", "700"}, {"Transakcija", "I"}})},
                {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  const std::vector<std::string> names = SectionNames(reply.Value("AXMLMPDPRESPONSE"));
  // This guard keeps names.begin() + 4 within the vector when the reply has fewer than four
  // sections.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"NETNRC", "POS", "POS", "VLT"}));
}

TEST_P(OrderScreenE2E, EnteredOrderAnswersItsSecurityContractAndCategoryValues) {
  // Seeds security 100 with its class, the lookup codes, venue MT, the contract's SFOSBPOG 2, and
  // the entered order 800 that refers to them.
  for (const char* sql :
       {"INSERT INTO SFVP (SFVP, KRT, NZV, SFGLVENT, CFI) VALUES (100, 'KRKG', 'Krka', 'E', "
        "'ESVUFR')",
        "INSERT INTO SFVPSKL (SFVP, SFVRSSKL) VALUES (100, 'O')",
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('ENT', 'E', 'EUR', 'Evro', 'D')",
        "INSERT INTO SIF (SSF, SIF, NZV, AKT) VALUES ('PTZ', 'D', 'Iz registrskega računa', 'D')",
        "INSERT INTO SIF (SSF, SIF, NZV, AKT) VALUES ('PDOS', 'N', 'Brez predčasne zapadlosti', "
        "'D')",
        "INSERT INTO SIF (SSF, SIF, NZV, AKT) VALUES ('BESTEXEC', 'D', 'Najboljše izvrševanje', "
        "'D')",
        "INSERT INTO TRADING_RES (SFTRX, NZV, AKT) VALUES ('MT', 'Večstranski sistem', 'D')",
        "UPDATE POG SET SFOSBPOG = 2 WHERE IDPOG = 20",
        "INSERT INTO NETNRC (IDNETNRC, IDNETPAKET, TRANSAKCIJA, STATUS, SFSNR, SFVP, LOT, "
        "BESTEXEC, SFTRX, PTZ, PDOS) VALUES (800, 700, 'N', 'V', 'O', 100, 5, 'D', 'MT', 'D', "
        "'N')"})
    db_->Execute(sql);
  // A category of the client's contract makes the category a combined one.
  auto open = [&] {
    return Call("GetTransaction",
                {{"AXMLDPREQUEST", Request({{"IdNetNrc", "800"}})}, {"AXMLMPDPRESPONSE", ""}});
  };
  // The first open comes before any KATOSB row, so KatOsbComb is N.
  SoapReply reply = open();
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  EXPECT_EQ(Attribute(Section(reply.Value("AXMLMPDPRESPONSE"), "RESPONSE"), "KatOsbComb"), "N");
  // A category row for client 10 and contract 20 that starts today is what flips KatOsbComb to D
  // on the next open.
  db_->Execute(
      "INSERT INTO KATOSB (KATOSBID, SFOSB, IDPOG, SFPRO, SFPRI, DANOD) VALUES (1, 10, 20, 'P', "
      "'V', :D)",
      {{"D", Clock::Today()}});
  reply = open();
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  EXPECT_EQ(reply.Value("return"), "EDIT");
  const std::string text = reply.Value("AXMLMPDPRESPONSE");
  const std::string response = Section(text, "RESPONSE");
  const std::vector<std::pair<const char*, const char*>> values = {
      {"SfVrsSklDI", "O"}, {"SfVPLkpEnota", "EUR"}, {"DmcVltLkp", "EUR"}, {"BestExec", "D"},
      {"KatOsbComb", "D"}, {"SfOsbPog", "2"},       {"IsXetraNrc", "N"},  {"SfOsb", "10"}};
  // Each field's name is streamed with its check, so a failure says which field differs.
  for (const auto& [field, expected] : values)
    EXPECT_EQ(Attribute(response, field), expected) << field;
  // The order row names its flag and venue codes.
  const std::string row = Section(text, "NETNRC");
  const std::vector<std::pair<const char*, const char*>> names = {
      {"PtzOpis", "Iz registrskega računa"},
      {"PDosLkp", "Brez predčasne zapadlosti"},
      {"SfTrxLkp", "Večstranski sistem"},
      {"BestExecLkp", "Najboljše izvrševanje"}};
  for (const auto& [field, expected] : names) EXPECT_EQ(Attribute(row, field), expected) << field;
  // The client's running contracts come with their derived fields.
  EXPECT_EQ(Attribute(Section(text, "POGOSB"), "PogActive"), "TRUE");
}

TEST_P(OrderScreenE2E, TakeoverOrderTakesThePriceOfTheTakeoverMarket) {
  for (const char* sql :
       {"INSERT INTO SFVP (SFVP, KRT, NZV, NETPRIKAZ) VALUES (100, 'KRKG', 'Krka', 'D')",
        "INSERT INTO TRG (SFTRG, SFTRZ, NZV) VALUES (5, 'P', 'Prevzemna ponudba')",
        "INSERT INTO TRG (SFTRG, SFTRZ, NZV) VALUES (8, 'B', 'Borza')"})
    db_->Execute(sql);
  // The price of another market type and a later price are not the takeover's.
  const DateTime today = Clock::Today();
  // Rows are (IDTCN, market, day, price). Only 12.5 fits: the 11.0 price is older on the same
  // market 5, 99.0 is on market 8, and 13.0 is dated tomorrow.
  const std::vector<std::tuple<int, int, DateTime, double>> prices = {
      {1, 5, today.AddDays(-3), 11.0},
      {2, 5, today.AddDays(-1), 12.5},
      {3, 8, today, 99.0},
      {4, 5, today.AddDays(1), 13.0}};
  for (const auto& [id, market, day, price] : prices)
    db_->Execute("INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, TCJ) VALUES (:I, :T, 100, :D, :P)",
                 {{"I", id}, {"T", market}, {"D", day}, {"P", price}});
  SoapReply reply = Call(
      "GetTransaction",
      {{"AXMLDPREQUEST", Request({{"IdNetPaket", "700"}, {"Transakcija", "T"}, {"SfVp", "100"}})},
       {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  const std::string glvTcj =
      Attribute(Section(reply.Value("AXMLMPDPRESPONSE"), "RESPONSE"), "GlvTcj");
  // The check accepts a point or a comma as the decimal separator of 12.5.
  EXPECT_TRUE(glvTcj == "12.5" || glvTcj == "12,5") << glvTcj;
}

TEST_P(OrderScreenE2E, TransferInsideTheBankFindsTheReceiverByItsBankNumber) {
  // Activates client 11, gives it contract 21, and adds order 801 as a 'b' transfer in package
  // 700.
  for (const char* sql :
       {"UPDATE OSB SET AKT = 'D' WHERE SFOSB = 11",
        "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT) VALUES (21, 11, 'N', 'T-21')",

        "INSERT INTO NETNRC (IDNETNRC, IDNETPAKET, TRANSAKCIJA, STATUS, SFSNR) VALUES (801, 700, "
        "'b', 'V', 'O')"})
    db_->Execute(sql);
  // Contract 22 of client 11 carries a DANPRP date ten days back, and it must not be offered as a
  // receiving contract.
  db_->Execute(
      "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT, DANPRP) VALUES (22, 11, 'N', 'T-22', :D)",
      {{"D", Clock::Today().AddDays(-10)}});
  auto open = [&](const std::string& krtBnk) {
    return Call("GetTransaction",
                {{"AXMLDPREQUEST", Request({{"IdNetNrc", "801"}, {"KrtBnk", krtBnk}})},
                 {"AXMLMPDPRESPONSE", ""}});
  };
  // Bank number K11 resolves the receiver to client 11 in both the RESPONSE and the KatOsb
  // sections.
  SoapReply reply = open("K11");
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  const std::string text = reply.Value("AXMLMPDPRESPONSE");
  EXPECT_EQ(Attribute(Section(text, "RESPONSE"), "SfOsb"), "11");
  EXPECT_EQ(Attribute(Section(text, "KatOsb"), "SfOsb"), "11");
  // Only the receiver's running contract is offered as the receiving one.
  const std::string contracts = Section(text, "POGOSB");
  // Contract 21 must be offered. Client 11's contract 22 and the sender's contract 20 must not be.
  EXPECT_NE(contracts.find("IDPOG=\"21\""), std::string::npos) << contracts;
  EXPECT_EQ(contracts.find("IDPOG=\"22\""), std::string::npos);
  EXPECT_EQ(contracts.find("IDPOG=\"20\""), std::string::npos);
  // A bank number that names no client cannot be taken over yet.
  reply = open("K99");
  // An unknown bank number answers HTTP 500 with a fault that names REGKOM->OSB.
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.FaultString(), "INTERNAL ERROR REGKOM->OSB!");

  // With the LEI checks on, a legal person without a LEI cannot receive; one with a LEI can.
  db_->Execute("UPDATE INISET SET VREDNOST = 'D' WHERE KLJUC = 'Xetra17'");
  db_->Execute("UPDATE OSB SET SFSOS = 'P' WHERE SFOSB = 11");
  server_.Stop();
  server_.Start();
  const SoapReply login =
      Branch("Login", {{"AUsername", "ANA"}, {"APassword", "Geslo.123"}, {"ASID", ""}});
  ASSERT_EQ(login.status, 200) << login.FaultString();
  cookie_ = "SID=" + SidOfLoginPacket(login.Value("return"));
  reply = open("K11");
  EXPECT_EQ(reply.status, 500);
  EXPECT_NE(reply.FaultString().find("ni veljavna"), std::string::npos) << reply.FaultString();
  // The LEI is given a validity 400 days ahead, and with it the same open answers 200.
  db_->Execute("UPDATE OSB SET LEI = 'LEI00000000000000011', LEI_VELJAVNOST = :D WHERE SFOSB = 11",
               {{"D", Clock::Today().AddDays(400)}});
  reply = open("K11");
  EXPECT_EQ(reply.status, 200) << reply.FaultString();
}

TEST_P(OrderScreenE2E, CashAccountOrderAndAuthorisedPersonAreAddedToThePackage) {
  // An empty IdNetRcn makes SaveOrderRcn insert a new row, and its return value is the new id.
  SoapReply reply = Call("SaveOrderRcn", {{"AXMLDPREQUEST", Request({{"IdNetRcn", ""},
                                                                     {"IdNetPaket", "700"},
                                                                     {"SfOsbBnk", "10"},
                                                                     {"Rcn", "0510 0801-2"},
                                                                     {"IBAN", "si56"},
                                                                     {"Mdl", ""},
                                                                     {"Skl", ""},
                                                                     {"RcnPoo", ""}})}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  const std::string idNetRcn = reply.Value("return");
  // The spaces in the account number are dropped and the hyphen is kept: "0510 0801-2" is stored
  // as "05100801-2".
  EXPECT_EQ(Text("SELECT RCN FROM NETRCN WHERE IDNETRCN = " + idNetRcn), "05100801-2");
  // An empty SfOsbBnk is refused before anything is written.
  reply =
      Call("SaveOrderRcn",
           {{"AXMLDPREQUEST", Request({{"IdNetPaket", "700"}, {"SfOsbBnk", ""}, {"Rcn", "1"}})}});
  EXPECT_EQ(reply.FaultString(), "Banka ni izbrana !");

  reply = Call("GetOrderRcn", {{"AXMLDPREQUEST", Request({{"IdNetPaket", "700"}, {"IdPog", "20"}})},
                               {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  EXPECT_EQ(reply.Value("return"), "EDIT");
  // The IBAN is upper-cased and the stored account is regrouped by four digits without the hyphen:
  // "si56" and "05100801-2" become "SI56 0510 0801 2".
  EXPECT_EQ(Attribute(Section(reply.Value("AXMLMPDPRESPONSE"), "NETRCN"), "Rcn4443"),
            "SI56 0510 0801 2");

  // The authorised person is found by bank number K11 and added as client 11. A second request for
  // the same person is refused as already entered.
  reply =
      Call("GetOrderPoo",
           {{"AXMLDPREQUEST",
             Request({{"IdNetPaket", "700"}, {"IdPog", "20"}, {"KrtBnk", "K11"}, {"SfSpo", "P"}})},
            {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  EXPECT_EQ(Attribute(Section(reply.Value("AXMLMPDPRESPONSE"), "NETPOO"), "SFOSB"), "11");
  reply =
      Call("GetOrderPoo",
           {{"AXMLDPREQUEST", Request({{"IdNetPaket", "700"}, {"KrtBnk", "K11"}, {"SfSpo", "P"}})},
            {"AXMLMPDPRESPONSE", ""}});
  EXPECT_EQ(reply.FaultString(), "Pooblaščena oseba je že vnešena.");

  // A sent package is no longer changed at the branch.
  db_->Execute("UPDATE NETPAKET SET STATUS = 'P' WHERE IDNETPAKET = 700");
  // Once package 700 is sent, deleting its cash-account order answers HTTP 500.
  reply = Call("DeleteOrderRcn", {{"AIdNetRcn", idNetRcn}});
  EXPECT_EQ(reply.status, 500);
  // The count covers all of NETRCN, so the single row saved above must still be there. The refused
  // save added none.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM NETRCN"), "1");
}

TEST_P(OrderScreenE2E, SentBuyIsCancelledAndChanged) {
  // Order 800 is a sent buy with book link IDNRC 33 inside package 700, which is moved to P as
  // well.
  db_->Execute(
      "INSERT INTO NETNRC (IDNETNRC, IDNETPAKET, TRANSAKCIJA, STATUS, SFSNR, SFVP, LOT, IDNRC) "
      "VALUES (800, 700, 'N', 'P', 'O', 100, 5, 33)");
  db_->Execute("UPDATE NETPAKET SET STATUS = 'P' WHERE IDNETPAKET = 700");
  // Each kind creates a new package for client 10 with IDNETPAKETGEN 700. Its order gets SFSNR S
  // for STORNO and C for STORNOCHANGE.
  for (const std::string sf : {"STORNO", "STORNOCHANGE"}) {
    SoapReply reply = Call(
        "StornoTransaction",
        {{"AXMLDPREQUEST", Request({{"SF", sf}, {"IDNETNRC", "800"}})}, {"AXMLMPDPRESPONSE", ""}});
    ASSERT_EQ(reply.status, 200) << reply.FaultString();
    const std::string response = Section(reply.Value("AXMLMPDPRESPONSE"), "RESPONSE");
    const std::string paket = Attribute(response, "IDNETPAKET");
    ASSERT_NE(paket, "0");
    EXPECT_EQ(Attribute(response, "SFOSB"), "10");
    EXPECT_EQ(Text("SELECT IDNETPAKETGEN FROM NETPAKET WHERE IDNETPAKET = " + paket), "700");
    EXPECT_EQ(Text("SELECT SFSNR FROM NETNRC WHERE IDNETPAKET = " + paket),
              sf == "STORNO" ? "S" : "C");
  }
  // After both runs, the original order 800 itself carries SFSNR C.
  EXPECT_EQ(Text("SELECT SFSNR FROM NETNRC WHERE IDNETNRC = 800"), "C");
  // An order that is no longer open is refused and nothing is written.
  db_->Execute("UPDATE NETNRC SET STATUS = 'R' WHERE IDNETNRC = 800");
  // The package count is taken before the refused call and compared after it, which shows that the
  // refusal wrote no package.
  const std::string before = Text("SELECT COUNT(*) FROM NETPAKET");
  SoapReply reply = Call("StornoTransaction",
                         {{"AXMLDPREQUEST", Request({{"SF", "STORNO"}, {"IDNETNRC", "800"}})},
                          {"AXMLMPDPRESPONSE", ""}});
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(Text("SELECT COUNT(*) FROM NETPAKET"), before);
}

// Each screen test runs on SQLite and on PostgreSQL, and BackendName names the instance.
INSTANTIATE_TEST_SUITE_P(Backends, OrderScreenE2E,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testing::BackendName);

}  // namespace
}  // namespace radod::test

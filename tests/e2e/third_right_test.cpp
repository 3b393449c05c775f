// A branch clerk records a pledge through the real server on the embedded database and on
// PostgreSQL: the screen opens a new right, the right is saved with two securities and a
// beneficiary whose share has a decimal point, the package refuses to be sent while the pledge
// lists no security, and once sent the right can no longer be changed. The head office then
// accepts it: the register rows, the blocking holdings movements and the registration fee
// appear once, and a failure on the way leaves nothing behind.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "security/password_hash.h"
#include "support/response_packets.h"
#include "support/server_on_backend.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::Value;
using data::db::Backend;

// Fixture that starts the real server on the backend chosen by the test parameter and seeds the
// reference rows a pledge needs. It keeps a branch session for ANA, a head office session for BOR,
// and the id of the package that the current helpers act on.
class ThirdRightE2E : public ServerOnBackendTest {
 protected:
  void SetUp() override {
    StartServer();
    // StartServer may mark the test skipped; seeding would then run against a database that is not
    // there, so SetUp stops.
    if (IsSkipped()) return;
    // Contract 20 is the trading contract every branch call names, and contract 30 carries KRTKDD
    // and is used as the custody contract ("Depo"). Right type 1 is the pledge with STOCENA 20,
    // and type 9 is the second active type the screen lists.
    for (const char* sql :
         {"INSERT INTO ORG (SFORG, KRT, NZV) VALUES (2, 'PE12', 'Poslovalnica')",
          "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK, SFSGS) VALUES (10, 'Novak', 'Ana', "
          "'F', 'K10', 'P')",
          "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT, NZV) VALUES (20, 10, 'N', 'T-20', 'Trg')",
          "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT, NZV, KRTKDD) VALUES (30, 10, 'R', "
          "'D-30', 'Skrbniski racun', 'KDD30')",
          "INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('D', 'Delnice', 'A', 'P')",
          "INSERT INTO SFVP (SFVP, SFFIN, KRT, NZV, SFVLTNMN, SFGLVENT) VALUES (100, 'D', "
          "'KRKG', 'Krka', 'E', 'V')",
          "INSERT INTO SFVP (SFVP, SFFIN, KRT, NZV, SFVLTNMN, SFGLVENT) VALUES (101, 'D', "
          "'PETG', 'Petrol', 'E', 'V')",
          "INSERT INTO SFPT (SFPT, NZV, AKT, SFTP3, IMAVNOSVREDNOSTI, PREDMETZASTAVE, "
          "NACINOBRACUNASTO, STOCENA) VALUES (1, 'Zastava', 'D', 'Z', 'D', 'V', 'F', 20)",
          "INSERT INTO SFPT (SFPT, NZV, AKT, SFTP3, IMAVNOSVREDNOSTI, PREDMETZASTAVE, "
          "NACINOBRACUNASTO) VALUES (9, 'Sprostitev', 'D', 'Y', 'N', 'V', '0')",
          // What the acceptance books: the pledge event of shares, the registration service
          // with its price and tax.
          "INSERT INTO SFDOG (SFDOG, NZV, SFPDG, SFDJV, SFFIS, AKT) VALUES (10, 'Zastava', 'y', "
          "'N', 'P', 'D')",
          "INSERT INTO SFDOG (SFDOG, NZV, SFPDG, SFDJV, DVK, DVKCEN, AKT) VALUES (40, 'Vpis', "
          "'S', 'N', 22, 'N', 'D')",
          "INSERT INTO SIFDDVDET (IDDDV, VELJAOD, VELJADO, PTCDDV) VALUES (1, NULL, NULL, 22)",
          "INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (500, 'ANA', '063')"})
      db_->Execute(sql);
    db_->Execute(
        "INSERT INTO EUROOBD (OZNAKA, DANOD, SFVLTFROM, SFVLTTO, SFVPFROM, TCJVLTFAKTOR) VALUES "
        "('ES', :D, 'E', 'S', 900, 1)",
        {{"D", DateTime::FromDate(2007, 1, 1)}});
    db_->Execute("INSERT INTO OBD (IDOBD, DAN) VALUES (1, :D)",
                 {{"D", DateTime::FromDate(2026, 1, 1)}});
    // Price row of service 40 in currency 'E' with tax row 1 (22%). The acceptance test switches
    // SFVLT to 'U' to make the fee step fail, then switches it back.
    db_->Execute("INSERT INTO CNK (SFSTO, DANVLJ, CEN, SFVLT, IDDDV) VALUES (40, :D, 0, 'E', 1)",
                 {{"D", DateTime::FromDate(2026, 1, 1)}});
    // ANA is the branch clerk whose session Login opens. Her rights row 500 is in the list above
    // because ANA's USR row must exist before it.
    db_->Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, SFBRK, GSL, DANSPRGSL, GSLNAP, AKT) VALUES ('ANA', "
        "10, 2, 7, :G, :D, 0, 'D')",
        {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
    // BOR is the head office user; HeadOffice logs him in lazily.
    db_->Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT) VALUES ('BOR', 10, 2, "
        ":G, :D, 0, 'D')",
        {{"G", security::HashPassword("Geslo.456", true)}, {"D", Clock::Today()}});
    // BOR's rights row, inserted only after his USR row exists.
    db_->Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (501, 'BOR', '061')");
  }

  // Calls the branch namespace with cookie_, which stays empty until Login has run.
  SoapReply Branch(const std::string& op,
                   const std::vector<std::pair<std::string, std::string>>& params) {
    return CallSoap(server_.Port(), kBranchNamespace, op, params, cookie_);
  }
  // ASSERT here ends only this helper, not the test. A failed login shows up as a failure, and the
  // later calls then go out without a session.
  void Login() {
    const SoapReply r = CallSoap(server_.Port(), kBranchNamespace, "Login",
                                 {{"AUsername", "ANA"}, {"APassword", "Geslo.123"}, {"ASID", ""}});
    ASSERT_EQ(r.status, 200) << r.FaultString();
    // The session id comes from the login packet and is sent back as an "SID=" cookie on every
    // later branch call.
    cookie_ = "SID=" + SidOfLoginPacket(r.Value("return"));
  }
  SoapReply ThirdRight(std::vector<std::pair<std::string, std::string>> values) {
    // The package, contract 20 and person 10 go first so that each screen call targets the current
    // package. values is taken by value, so the caller's list is untouched.
    values.insert(values.begin(), {{"IdNetPaket", paket_}, {"IdPog", "20"}, {"SfOSb", "10"}});
    return Branch("GetThirdRight", {{"AXMLDPREQUEST", Packet(values)}, {"AXMLMPDPRESPONSE", ""}});
  }
  // The head office's screen of the right, as its clerk sees it.
  SoapReply HeadOfficeRight(const std::string& right, const std::string& sf) {
    // The head office namespace spells the packet parameters in mixed case (AXMLDPRequest), unlike
    // the branch's upper case.
    return HeadOffice(
        "GetThirdRight",
        {{"AXMLDPRequest", Packet({{"IdNetPaket", paket_}, {"IdNetPT", right}, {"SF", sf}})},
         {"AXMLMPDPResponse", ""}});
  }
  SoapReply Send() {
    // SEND applies to the whole package. The server refuses it while the pledge has no security.
    return Branch("ChangeOrderStatus",
                  {{"AStatus", "SEND"}, {"AXMLDPREQUEST", Packet({{"IdNetPaket", paket_}})}});
  }

  // Opens and saves a package on the client's trading contract; its id goes to paket_.
  void OpenPackage() {
    // GetOrderAccount hands out a new package id in its RESPONSE section. SAVE then stores it
    // against person 10 and contract 20.
    const SoapReply opened = Branch(
        "GetOrderAccount",
        {{"AXMLDPREQUEST", Packet({{"SfOsb", "10"}, {"IdPog", "20"}})}, {"AXMLMPDPRESPONSE", ""}});
    ASSERT_EQ(opened.status, 200) << opened.FaultString();
    paket_ = FieldOf(Part(opened.Value("AXMLMPDPRESPONSE"), "RESPONSE"), "IdNetPaket");
    ASSERT_EQ(Branch("ChangeOrderStatus",
                     {{"AStatus", "SAVE"},
                      {"AXMLDPREQUEST",
                       Packet({{"IdNetPaket", paket_}, {"SfOsb", "10"}, {"IdPog", "20"}})}})
                  .status,
              200);
  }
  // A sent pledge of 100 and 50 shares at the custody contract for one bank; its id.
  std::string SendPledge() {
    OpenPackage();
    const std::string right = FieldOf(
        Part(ThirdRight({{"SF", "NEW"}}).Value("AXMLMPDPRESPONSE"), "IDNETPT"), "IDNETPT");
    EXPECT_EQ(ThirdRight({{"SF", "SAVE_PRINT"},
                          {"IDNETPT", right},
                          {"SFPT", "1"},
                          {"Depo", "30"},
                          {"DateFrom", "04.05.2026"}})
                  .status,
              200);
    for (const auto& [sfVp, lot] : {std::pair{"100", "100"}, std::pair{"101", "50"}})
      EXPECT_EQ(ThirdRight({{"SF", "DODAJ_VP"},
                            {"IDNETPT", right},
                            {"SFVP", sfVp},
                            {"Depo", "30"},
                            {"Lot", lot}})
                    .status,
                200);
    // A single beneficiary with the whole 100% gives the one PTUPR row expected after acceptance.
    EXPECT_EQ(
        ThirdRight({{"SF", "DODAJ_UPR"}, {"IDNETPT", right}, {"NZV", "Banka"}, {"DELEZ", "100"}})
            .status,
        200);
    const SoapReply sent = Send();
    EXPECT_EQ(sent.status, 200) << sent.FaultString();
    return right;
  }
  // BOR logs in on the first head office call, without an ASID, and the cookie is reused for every
  // later call.
  SoapReply HeadOffice(const std::string& op,
                       const std::vector<std::pair<std::string, std::string>>& params) {
    if (!headOfficeCookie_) {
      const SoapReply login = CallSoap(server_.Port(), kHeadOfficeNamespace, "Login",
                                       {{"AUsername", "BOR"}, {"APassword", "Geslo.456"}});
      EXPECT_EQ(login.status, 200) << login.FaultString();
      headOfficeCookie_ = "SID=" + SidOfLoginPacket(login.Value("return"));
    }
    return CallSoap(server_.Port(), kHeadOfficeNamespace, op, params, headOfficeCookie_);
  }
  // Register rights, their lines and beneficiaries, holdings movements and fee records.
  std::vector<int64_t> Written() {
    std::vector<int64_t> counts;
    for (const char* table : {"PT", "PTVP", "PTUPR", "DOG", "STO"})
      counts.push_back(Scalar(std::string("SELECT COUNT(*) FROM ") + table).AsInt());
    return counts;
  }
  double Number(const std::string& sql) {
    const Value v = Scalar(sql);
    // SUM over no rows is NULL. It reads as 0 here instead of failing AsFloat.
    return v.IsNull() ? 0 : v.AsFloat();
  }

  std::optional<std::string> cookie_, headOfficeCookie_;
  std::string paket_;
};

TEST_P(ThirdRightE2E, AClerkRecordsAPledgeWithTwoSecuritiesAndABeneficiaryAndSendsIt) {
  Login();
  OpenPackage();

  // The screen opens a new right with its id and every section in order.
  const SoapReply fresh = ThirdRight({{"SF", "NEW"}});
  ASSERT_EQ(fresh.status, 200) << fresh.FaultString();
  EXPECT_EQ(fresh.Value("return"), "INSERT");
  const std::string screen = fresh.Value("AXMLMPDPRESPONSE");
  EXPECT_EQ(
      SectionNames(screen),
      (std::vector<std::string>{"OSB", "IDNETPT", "POG", "THIRDRIGHTDETAIL", "SFPT", "Depo",
                                "Storitev", "KDD", "PravTemelj", "UPR", "PTVP_list", "VPSHST"}));
  const std::string right = FieldOf(Part(screen, "IDNETPT"), "IDNETPT");
  ASSERT_NE(right, "<none>");
  // Both seeded right types (1 and 9) are active, so the type list has two rows.
  EXPECT_EQ(RowCount(Part(screen, "SFPT")), 2u);

  // The principal keeps its decimal part, and "da" is stored as 'D' in PREDDOSP, as the queries
  // below check.
  const SoapReply saved = ThirdRight({{"SF", "SAVE_PRINT"},
                                      {"IDNETPT", right},
                                      {"SFPT", "1"},
                                      {"Depo", "30"},
                                      {"DateFrom", "04.05.2026"},
                                      {"Glavnica", "1000.5"},
                                      {"Dospelost", "da"}});
  ASSERT_EQ(saved.status, 200) << saved.FaultString();
  EXPECT_EQ(SectionNames(saved.Value("AXMLMPDPRESPONSE")),
            (std::vector<std::string>{"THIRDRIGHTSAVE", "SFPT"}));
  EXPECT_EQ(FieldOf(Part(saved.Value("AXMLMPDPRESPONSE"), "THIRDRIGHTSAVE"), "IDNETPT"), right);
  const data::db::ParamList ofRight = {{"I", int64_t{std::stoll(right)}}};
  EXPECT_EQ(Scalar("SELECT GLAVNICA FROM NETPT WHERE IDNETPT = :I", ofRight), Value(1000.5));
  EXPECT_EQ(Scalar("SELECT PREDDOSP FROM NETPT WHERE IDNETPT = :I", ofRight), Value("D"));
  // Saving the right names the package after its right type, 'Zastava' from SFPT 1.
  EXPECT_EQ(Scalar("SELECT OPIS FROM NETPAKET WHERE IDNETPAKET = :I",
                   {{"I", int64_t{std::stoll(paket_)}}}),
            Value("Zastava"));

  // A pledge without securities cannot be sent.
  EXPECT_EQ(Send().FaultString(), "Seznam VP-jev v PT je prazen. Pošiljanje ni dovoljeno.");

  // Each added security answers with the custody contract, the line list, the right and the
  // securities list.
  for (const auto& [sfVp, lot] : {std::pair{"100", "100"}, std::pair{"101", "50"}}) {
    const SoapReply added = ThirdRight(
        {{"SF", "DODAJ_VP"}, {"IDNETPT", right}, {"SFVP", sfVp}, {"Depo", "30"}, {"Lot", lot}});
    ASSERT_EQ(added.status, 200) << added.FaultString();
    EXPECT_EQ(SectionNames(added.Value("AXMLMPDPRESPONSE")),
              (std::vector<std::string>{"Depo", "PTVP_list", "PT", "SFVP"}));
  }
  EXPECT_EQ(RowCount(Part(ThirdRight({{"SF", "VP"}, {"IDNETPT", right}}).Value("AXMLMPDPRESPONSE"),
                          "PTVP_list")),
            2u);

  // Shares keep their decimal point; the total stays within 100.
  for (const char* share : {"12.5", "87.5"}) {
    const SoapReply added = ThirdRight(
        {{"SF", "DODAJ_UPR"}, {"IDNETPT", right}, {"NZV", "Banka d.d."}, {"DELEZ", share}});
    ASSERT_EQ(added.status, 200) << added.FaultString();
    EXPECT_EQ(SectionNames(added.Value("AXMLMPDPRESPONSE")),
              (std::vector<std::string>{"PT", "UPR_list", "SFPT"}));
  }
  EXPECT_EQ(Scalar("SELECT MIN(DELEZ) FROM NETPTUPR WHERE IDNETPT = :I", ofRight), Value(12.5));
  // A further 0.1 would bring the total to 100.1, over the 100% limit, so it is refused.
  EXPECT_EQ(
      ThirdRight({{"SF", "DODAJ_UPR"}, {"IDNETPT", right}, {"NZV", "Druga"}, {"DELEZ", "0.1"}})
          .FaultString(),
      "Vpisan je previsok skupni delež! Največ je lahko 100%.");

  // After sending, the package is 'P' and the right 'V'.
  const SoapReply sent = Send();
  ASSERT_EQ(sent.status, 200) << sent.FaultString();
  EXPECT_EQ(Scalar("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I",
                   {{"I", int64_t{std::stoll(paket_)}}}),
            Value("P"));
  EXPECT_EQ(Scalar("SELECT STATUS FROM NETPT WHERE IDNETPT = :I", ofRight), Value("V"));
  // Sent: the screen only shows the right, and changes are refused.
  EXPECT_EQ(ThirdRight({{"SF", "OPEN"}, {"IDNETPT", right}}).Value("return"), "BROWSE");
  EXPECT_NE(ThirdRight({{"SF", "DODAJ_VP"}, {"IDNETPT", right}, {"SFVP", "100"}, {"Lot", "1"}})
                .FaultString()
                .find("ni mogoče spreminjati"),
            std::string::npos);
  // The count runs over the whole table. Only this right's two lines exist, so 2 shows the refused
  // add wrote nothing.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NETPTVP"), Value(2));

  // The head office sees the right with its lines and beneficiaries, and the services to
  // charge while it is not accepted.
  struct Screen {
    const char* sf;
    std::vector<std::string> sections;
    const char* listed;
    size_t rows;
  };
  // An empty SF shows the right itself (one NETPT row); "VP" shows its two security lines; "UPR"
  // shows its two beneficiaries. Each view also offers the services to charge.
  for (const Screen& screen :
       {Screen{"", {"NETPT", "Storitev"}, "NETPT", 1},
        Screen{"VP", {"Depo", "PTVP_list", "PT", "Storitev"}, "PTVP_list", 2},
        Screen{"UPR", {"UPR_list", "Storitev"}, "UPR_list", 2}}) {
    // Labels any failure in this iteration with the SF value, since the loop body runs three
    // times.
    SCOPED_TRACE(screen.sf);
    const SoapReply shown = HeadOfficeRight(right, screen.sf);
    ASSERT_EQ(shown.status, 200) << shown.FaultString();
    EXPECT_EQ(SectionNames(shown.Value("AXMLMPDPResponse")), screen.sections);
    EXPECT_EQ(RowCount(Part(shown.Value("AXMLMPDPResponse"), screen.listed)), screen.rows);
  }
  // An unknown right id gives the generic internal error, not an empty screen.
  EXPECT_EQ(HeadOfficeRight("424242", "").FaultString(), "INTERNAL ERROR !");
}

TEST_P(ThirdRightE2E, TheHeadOfficeAcceptsASentPledgeOnceAndAFailureLeavesNothing) {
  Login();
  const std::string right = SendPledge();
  // The head office takes the sent package into editing, answered with "EDIT".
  const SoapReply taken =
      HeadOffice("GetOrderAccount", {{"AXMLDPRequest", Packet({{"IDNETPAKET", paket_}})},
                                     {"AXMLMPDPResponse", ""}});
  ASSERT_EQ(taken.status, 200) << taken.FaultString();
  EXPECT_EQ(taken.Value("return"), "EDIT");
  // Accepts the right and books service 40 as its registration fee.
  auto accept = [&] {
    return HeadOffice(
        "ChangeTransactionStatus",
        {{"AStatus", "ACCEPT"},
         {"AXMLDPREQUEST",
          Packet({{"IdNetPaket", paket_}, {"IdNetPT", right}, {"SFSTO", "40"}})}});
  };
  const data::db::ParamList ofRight = {{"I", int64_t{std::stoll(right)}}};

  // The fee is priced in a currency without a rate: the acceptance fails after the register
  // and holdings writes and leaves nothing of them.
  db_->Execute("UPDATE CNK SET SFVLT = 'U'");
  // The register and holdings writes come before the fee. All five counts staying at 0 and the
  // right staying 'V' show those writes were undone with the failure.
  EXPECT_NE(accept().status, 200);
  EXPECT_EQ(Written(), (std::vector<int64_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(Scalar("SELECT STATUS FROM NETPT WHERE IDNETPT = :I", ofRight), Value("V"));

  db_->Execute("UPDATE CNK SET SFVLT = 'E'");
  const SoapReply accepted = accept();
  ASSERT_EQ(accepted.status, 200) << accepted.FaultString();
  // Accepted: the right turns 'R', and the register gets one right, two lines, one beneficiary,
  // one DOG movement per security and one fee.
  EXPECT_EQ(Scalar("SELECT STATUS FROM NETPT WHERE IDNETPT = :I", ofRight), Value("R"));
  EXPECT_EQ(Written(), (std::vector<int64_t>{1, 2, 1, 2, 1}));
  // The blocked quantity is the two lots, 100 + 50 = 150, booked on contract 20.
  EXPECT_DOUBLE_EQ(Number("SELECT SUM(REZ) FROM DOG WHERE IDPOG = 20"), 150);
  // The net fee 20 matches STOCENA of right type 1, not the CNK price of 0. The gross is 20 plus
  // 22% tax: 20 × 1.22 = 24.4.
  EXPECT_DOUBLE_EQ(Number("SELECT NETO FROM STO"), 20);
  EXPECT_DOUBLE_EQ(Number("SELECT BRUTO FROM STO"), 24.4);
  EXPECT_EQ(Scalar("SELECT SFSTO FROM STO"), Value(40));

  // Accepting it again is refused and writes nothing more.
  EXPECT_NE(accept().status, 200);
  EXPECT_EQ(Written(), (std::vector<int64_t>{1, 2, 1, 2, 1}));

  // FINISH closes the package, whose status becomes 'Z'.
  const SoapReply finished = HeadOffice(
      "ChangeOrderStatus",
      {{"AStatus", "FINISH"}, {"AXMLDPREQUEST", Packet({{"IdNetPaket", paket_}})}});
  ASSERT_EQ(finished.status, 200) << finished.FaultString();
  EXPECT_EQ(Scalar("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I",
                   {{"I", int64_t{std::stoll(paket_)}}}),
            Value("Z"));

  // A new right of the same contract shows the registered one on the branch's order screen.
  OpenPackage();
  // Transaction 3 screen. Its THIRDRIGHT_KIV section lists the contract's registered rights, here
  // the one pledge named 'Zastava'.
  const SoapReply screen = Branch(
      "GetTransaction",
      {{"AXMLDPREQUEST", Packet({{"IdNetPaket", paket_}, {"Transakcija", "3"}})},
       {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(screen.status, 200) << screen.FaultString();
  const std::string sections = screen.Value("AXMLMPDPRESPONSE");
  EXPECT_EQ(RowCount(Part(sections, "THIRDRIGHT_KIV")), 1u);
  EXPECT_EQ(FieldOf(Part(sections, "THIRDRIGHT_KIV"), "Pravica"), "Zastava");
}

// Every test runs once per backend, named by testing::BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, ThirdRightE2E,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testing::BackendName);

}  // namespace
}  // namespace radod::test

// A branch clerk records a pledge through the real server on the embedded database and on
// PostgreSQL: the screen opens a new right, the right is saved with two securities and a
// beneficiary whose share has a decimal point, the package refuses to be sent while the pledge
// lists no security, and once sent the right can no longer be changed.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "security/password_hash.h"
#include "support/db_backends.h"
#include "support/packet_parts.h"
#include "support/server_instance.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::Value;
using data::db::Backend;

class ThirdRightE2E : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::PostgreSQL) {
      if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
      database_ = std::make_unique<testing::FreshDatabase>(Backend::PostgreSQL);
      server_.UseDatabase(database_->Alias(), database_->User());
    }
    server_.Start({{"RADOD_ADMIN_PASSWORD", "Admin.Start1"}});
    alias_ = database_ ? database_->Alias()
                       : data::db::AliasConfig{"KIV", Backend::SQLite,
                                               (server_.Folder() / "kiv.db").string(), "SQLITE"};
    db_ = data::db::Connection::Open(alias_, "radod", "radod");
    for (const char* sql :
         {"INSERT INTO ORG (SFORG, KRT, NZV) VALUES (2, 'PE12', 'Poslovalnica')",
          "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK, SFSGS) VALUES (10, 'Novak', 'Ana', "
          "'F', 'K10', 'P')",
          "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT, NZV) VALUES (20, 10, 'N', 'T-20', 'Trg')",
          "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT, NZV, KRTKDD) VALUES (30, 10, 'R', "
          "'D-30', 'Skrbniski racun', 'KDD30')",
          "INSERT INTO SFVP (SFVP, KRT, NZV, SFVLTNMN, SFGLVENT) VALUES (100, 'KRKG', 'Krka', "
          "'E', 'V')",
          "INSERT INTO SFVP (SFVP, KRT, NZV, SFVLTNMN, SFGLVENT) VALUES (101, 'PETG', "
          "'Petrol', 'E', 'V')",
          "INSERT INTO SFPT (SFPT, NZV, AKT, SFTP3, IMAVNOSVREDNOSTI, PREDMETZASTAVE, "
          "NACINOBRACUNASTO) VALUES (1, 'Zastava', 'D', 'N', 'D', 'V', 'F')",
          "INSERT INTO SFPT (SFPT, NZV, AKT, SFTP3, IMAVNOSVREDNOSTI, PREDMETZASTAVE, "
          "NACINOBRACUNASTO) VALUES (9, 'Sprostitev', 'D', 'Y', 'N', 'V', '0')",
          "INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (500, 'ANA', '063')"})
      db_->Execute(sql);
    db_->Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT) VALUES ('ANA', 10, 2, "
        ":G, :D, 0, 'D')",
        {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
    db_->Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT) VALUES ('BOR', 10, 2, "
        ":G, :D, 0, 'D')",
        {{"G", security::HashPassword("Geslo.456", true)}, {"D", Clock::Today()}});
    db_->Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (501, 'BOR', '061')");
  }

  Value Scalar(const std::string& sql, data::db::ParamList params = {}) {
    data::db::Query q(*db_, sql);
    q.Set(params).Open();
    return q.Next() ? q.Get(size_t{0}) : Value();
  }
  SoapReply Branch(const std::string& op,
                   const std::vector<std::pair<std::string, std::string>>& params) {
    return CallSoap(server_.Port(), kBranchNamespace, op, params, cookie_);
  }
  void Login() {
    const SoapReply r = CallSoap(server_.Port(), kBranchNamespace, "Login",
                                 {{"AUsername", "ANA"}, {"APassword", "Geslo.123"}, {"ASID", ""}});
    ASSERT_EQ(r.status, 200) << r.FaultString();
    cookie_ = "SID=" + SidOfLoginPacket(r.Value("return"));
  }
  SoapReply ThirdRight(std::vector<std::pair<std::string, std::string>> values) {
    values.insert(values.begin(), {{"IdNetPaket", paket_}, {"IdPog", "20"}, {"SfOSb", "10"}});
    return Branch("GetThirdRight", {{"AXMLDPREQUEST", Packet(values)}, {"AXMLMPDPRESPONSE", ""}});
  }
  // The head office's screen of the right, as its clerk sees it.
  SoapReply HeadOfficeRight(const std::string& right, const std::string& sf) {
    const SoapReply login = CallSoap(server_.Port(), kHeadOfficeNamespace, "Login",
                                     {{"AUsername", "BOR"}, {"APassword", "Geslo.456"}});
    EXPECT_EQ(login.status, 200) << login.FaultString();
    return CallSoap(
        server_.Port(), kHeadOfficeNamespace, "GetThirdRight",
        {{"AXMLDPRequest", Packet({{"IdNetPaket", paket_}, {"IdNetPT", right}, {"SF", sf}})},
         {"AXMLMPDPResponse", ""}},
        "SID=" + SidOfLoginPacket(login.Value("return")));
  }
  SoapReply Send() {
    return Branch("ChangeOrderStatus",
                  {{"AStatus", "SEND"}, {"AXMLDPREQUEST", Packet({{"IdNetPaket", paket_}})}});
  }

  ServerInstance server_{{"DEBUGLOG=D"}};
  std::unique_ptr<testing::FreshDatabase> database_;
  data::db::AliasConfig alias_;
  std::unique_ptr<data::db::Connection> db_;
  std::optional<std::string> cookie_;
  std::string paket_;
};

TEST_P(ThirdRightE2E, AClerkRecordsAPledgeWithTwoSecuritiesAndABeneficiaryAndSendsIt) {
  Login();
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
  EXPECT_EQ(RowCount(Part(screen, "SFPT")), 2u);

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
  EXPECT_EQ(Scalar("SELECT OPIS FROM NETPAKET WHERE IDNETPAKET = :I",
                   {{"I", int64_t{std::stoll(paket_)}}}),
            Value("Zastava"));

  // A pledge without securities cannot be sent.
  EXPECT_EQ(Send().FaultString(), "Seznam VP-jev v PT je prazen. Pošiljanje ni dovoljeno.");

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
  EXPECT_EQ(
      ThirdRight({{"SF", "DODAJ_UPR"}, {"IDNETPT", right}, {"NZV", "Druga"}, {"DELEZ", "0.1"}})
          .FaultString(),
      "Vpisan je previsok skupni delež! Največ je lahko 100%.");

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
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NETPTVP"), Value(2));

  // The head office sees the right with its lines and beneficiaries, and the services to
  // charge while it is not accepted.
  struct Screen {
    const char* sf;
    std::vector<std::string> sections;
    const char* listed;
    size_t rows;
  };
  for (const Screen& screen :
       {Screen{"", {"NETPT", "Storitev"}, "NETPT", 1},
        Screen{"VP", {"Depo", "PTVP_list", "PT", "Storitev"}, "PTVP_list", 2},
        Screen{"UPR", {"UPR_list", "Storitev"}, "UPR_list", 2}}) {
    SCOPED_TRACE(screen.sf);
    const SoapReply shown = HeadOfficeRight(right, screen.sf);
    ASSERT_EQ(shown.status, 200) << shown.FaultString();
    EXPECT_EQ(SectionNames(shown.Value("AXMLMPDPResponse")), screen.sections);
    EXPECT_EQ(RowCount(Part(shown.Value("AXMLMPDPResponse"), screen.listed)), screen.rows);
  }
  EXPECT_EQ(HeadOfficeRight("424242", "").FaultString(), "INTERNAL ERROR !");
}

INSTANTIATE_TEST_SUITE_P(Backends, ThirdRightE2E,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testing::BackendName);

}  // namespace
}  // namespace radod::test

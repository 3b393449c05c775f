// The suitability profile through the real server on the embedded database and on PostgreSQL:
// a clerk opens the questionnaire, saves answers, reads the calculation and asks whether a
// security suits the client.
#include <gtest/gtest.h>

#include <regex>

#include "common/clock.h"
#include "datapacket/packet_builder.h"
#include "domain/investor/profil_fixture.h"
#include "security/password_hash.h"
#include "support/db_backends.h"
#include "support/server_instance.h"
#include "support/server_on_backend.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::db::Backend;
using domain::investor::testing::Chosen;
using domain::investor::testing::QuestionnaireXml;
using domain::investor::testing::Typed;

// The packet between the section's begin and end markers; empty when the section is missing.
std::string Section(const std::string& response, const std::string& name) {
  // The closing quote inside each marker keeps a name from matching a longer one, e.g. "OSB"
  // cannot match the begin marker of a section named "OSBX".
  const std::string begin = "<BEGIN DATAPACKET=\"" + name + "\"/>";
  const std::string end = "<END DATAPACKET=\"" + name + "\"/>";
  const size_t from = response.find(begin);
  const size_t to = response.find(end);
  if (from == std::string::npos || to == std::string::npos) return {};
  // The slice starts just past the begin marker and stops at the start of the first end marker, so
  // neither marker is part of the returned packet.
  return response.substr(from + begin.size(), to - from - begin.size());
}

// Section names come back in the order their begin markers appear, so comparing against an
// expected vector checks both which sections came and their order; end markers are not looked at.
std::vector<std::string> SectionNames(const std::string& response) {
  std::vector<std::string> names;
  // Capture group 1 is the text between the quotes; [^"]* stops at the first quote.
  const std::regex begin("<BEGIN DATAPACKET=\"([^\"]*)\"/>");
  for (auto it = std::sregex_iterator(response.begin(), response.end(), begin);
       it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

// Only "<ROW " with its trailing space counts, so a row written without attributes, such as
// "<ROW/>", is not counted; searching again from at + 1 steps past each match.
size_t Rows(const std::string& packet) {
  size_t count = 0;
  for (size_t at = packet.find("<ROW "); at != std::string::npos; at = packet.find("<ROW ", at + 1))
    ++count;
  return count;
}

// Builds a one-row request packet whose single KrtBnk field holds the client's bank number, the
// AXMLDPREQUEST every profile read in these tests sends.
std::string KrtBnkRequest(const std::string& krtBnk) {
  return datapacket::AppendRow({"KrtBnk"}, {}, "", "", {"KrtBnk=" + krtBnk});
}

// Each test gets a started server on its backend, a clerk ANA with right 063, the profile
// configuration and a logged-in session whose cookie Call sends.
class ProfilE2E : public ServerOnBackendTest {
 protected:
  void SetUp() override {
    StartServer();
    // A skipped backend leaves no server or database to seed, so SetUp stops before touching db_.
    if (IsSkipped()) return;
    // The stored hash comes from HashPassword, which produces what the server checks at login, so
    // the plain "Geslo.123" sent below matches it.
    db_->Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT, LIMSFDJV) "
        "VALUES ('ANA', 1, 1, :G, :D, 0, 'D', 'N')",
        {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
    // '063' is ANA's only right, which is why question 7, restricted to '221' below, is shown
    // disabled.
    db_->Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (101, 'ANA', '063')");
    domain::investor::testing::InsertProfilConfiguration(*db_);
    // Question 7 may only be answered with right "221", which the clerk lacks.
    db_->Execute("UPDATE PROFILI_VPRASANJA SET SFRGTW = '221' WHERE ID_VPRASANJA = 7");
    // Securities 101 and 102 fall in financial groups 1 and 2; the GetUstreznost checks ask about
    // exactly these two.
    db_->Execute("INSERT INTO SFVP (SFVP, ID_SKUPINE_FIN) VALUES (101, 1), (102, 2)");
    const SoapReply login =
        Branch("Login", {{"AUsername", "ANA"}, {"APassword", "Geslo.123"}, {"ASID", ""}});
    // An assertion failing in SetUp stops the test, so no test body runs without a session.
    ASSERT_EQ(login.status, 200) << login.FaultString();
    cookie_ = "SID=" + SidOfLoginPacket(login.Value("return"));
  }

  // Branch sends no cookie unless one is given, which lets the refusal test call without a
  // session; Call always adds the logged-in cookie.
  SoapReply Branch(const std::string& op,
                   const std::vector<std::pair<std::string, std::string>>& params,
                   std::optional<std::string> cookie = std::nullopt) {
    return CallSoap(server_.Port(), kBranchNamespace, op, params, std::move(cookie));
  }
  SoapReply Call(const std::string& op,
                 const std::vector<std::pair<std::string, std::string>>& params) {
    return Branch(op, params, cookie_);
  }

  std::string cookie_;
};

TEST_P(ProfilE2E, AClerkFillsTheQuestionnaireAndReadsTheProfileAndSuitability) {
  // The empty form for a client without a questionnaire.
  SoapReply reply =
      Call("GetProfil", {{"AXMLDPREQUEST", KrtBnkRequest("100001")}, {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  std::string response = reply.Value("AXMLMPDPRESPONSE");
  // Even for a client with no questionnaire, all three sections come back, in this order.
  EXPECT_EQ(SectionNames(response), (std::vector<std::string>{"OSB", "PROFIL_VPR", "PROFIL_ODG"}));
  EXPECT_NE(Section(response, "OSB").find("KRTBNK=\"100001\""), std::string::npos);
  const std::string vpr = Section(response, "PROFIL_VPR");
  EXPECT_EQ(Rows(vpr), 2u + 7u);  // two group headings and the seven questions in use
  EXPECT_NE(vpr.find("ID_VPRASANJA=\"7\""), std::string::npos);
  // [^>]* keeps the match inside one ROW element, so ISENABLED must belong to question 7's own
  // row.
  EXPECT_TRUE(std::regex_search(vpr, std::regex("ID_VPRASANJA=\"7\"[^>]*ISENABLED=\"FALSE\"")));
  EXPECT_TRUE(std::regex_search(vpr, std::regex("ID_VPRASANJA=\"2\"[^>]*ISENABLED=\"TRUE\"")));
  const std::string emptyForm = Section(response, "PROFIL_ODG");
  EXPECT_NE(emptyForm.find("ZAP_STEVILKA"), std::string::npos);
  // Before any save, no answer carries a Checked mark.
  EXPECT_EQ(emptyForm.find("Checked\""), std::string::npos);
  {
    // One read entry of the form, with the client's values.
    data::db::Query act(*db_, "SELECT ID, CNT FROM ACT WHERE TBL = 'PROFIL' AND SFACT = '?'");
    act.Open();
    // Exactly one such entry must exist; the second Next has to fail.
    ASSERT_TRUE(act.Next());
    EXPECT_EQ(act.Get(size_t{0}).AsString(), "PROFILVLAG");
    EXPECT_NE(act.Get(size_t{1}).AsString().find("100001"), std::string::npos);
    EXPECT_FALSE(act.Next());
  }

  // Save: 5 + 2 + 1 points, class "Zmerni", suitable for both groups.
  const std::string questionnaire = QuestionnaireXml({{"0_1", {Chosen(12, "DA")}},
                                                      {"0_2", {Chosen(22, "Srednje")}},
                                                      {"0_3", {Chosen(31, "A")}},
                                                      {"0_4", {Typed("Besedilo")}},
                                                      {"0_5", {Chosen(51, "X")}},
                                                      {"0_6", {}},
                                                      {"0_7", {Chosen(73, "Nič")}}});
  // The save is keyed by the bank number alone, the same one the later reads send.
  reply = Call("SaveProfil", {{"AKrtBnk", "100001"}, {"AXMLVpras", questionnaire}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();

  reply = Call("GetProfil", {{"AXMLDPREQUEST", KrtBnkRequest("100001")}, {"AXMLMPDPRESPONSE", ""}});
  const std::string answers = Section(reply.Value("AXMLMPDPRESPONSE"), "PROFIL_ODG");
  // After the save the chosen answer 22 is marked, its sibling 21 has no CHECKED attribute at all,
  // and the typed text comes back as the ODGOVOR of answer 41.
  EXPECT_TRUE(std::regex_search(answers, std::regex("ID_ODGOVOR=\"22\"[^>]*CHECKED=\"Checked\"")));
  EXPECT_FALSE(std::regex_search(answers, std::regex("ID_ODGOVOR=\"21\"[^>]*CHECKED=")));
  EXPECT_TRUE(std::regex_search(answers, std::regex("ID_ODGOVOR=\"41\"[^>]*ODGOVOR=\"Besedilo\"")));

  reply =
      Call("GetProfilCalc", {{"AXMLDPREQUEST", KrtBnkRequest("100001")}, {"AXMLMPDPRESPONSE", ""}});
  ASSERT_EQ(reply.status, 200) << reply.FaultString();
  response = reply.Value("AXMLMPDPRESPONSE");
  EXPECT_EQ(SectionNames(response), (std::vector<std::string>{"OSB", "PROFIL_CALC"}));
  const std::string calc = Section(response, "PROFIL_CALC");
  EXPECT_EQ(Rows(calc), 3u);  // the general row and groups A and B; group S is not shown
  // The general row's PROFIL is the point total 8 and its suitability is only a dash; the
  // attributes must follow in exactly this order.
  EXPECT_TRUE(std::regex_search(
      calc, std::regex("SKUPINA=\"Splošno\" RAZRED=\"Zmerni\" PROFIL=\"8\" USTREZNOST=\"-\"")));
  EXPECT_TRUE(std::regex_search(
      calc, std::regex("SKUPINA=\"Delnice\" RAZRED=\"Osnovni\"[^>]*USTREZNOST=\"-\"")));
  // The text "Interna" must not appear anywhere in the calculation packet.
  EXPECT_EQ(calc.find("Interna"), std::string::npos);

  reply = Call("GetProfilCalc2Splosno",
               {{"AXMLDPREQUEST", KrtBnkRequest("100001")}, {"AXMLMPDPRESPONSE", ""}});
  response = reply.Value("AXMLMPDPRESPONSE");
  // The general-profile reply adds a third section whose NAZIV "DA" is the text of the answer
  // saved for 0_1.
  EXPECT_EQ(SectionNames(response), (std::vector<std::string>{"OSB", "PROFIL_CALC2Splosno",
                                                              "PROFIL_IZJAVAONEPOSREDOVANJU"}));
  EXPECT_NE(Section(response, "PROFIL_CALC2Splosno")
                .find("PROFIL=\"Splošni profil\" RAZRED=\"Zmerni\" TOCKE=\"8\""),
            std::string::npos);
  EXPECT_NE(Section(response, "PROFIL_IZJAVAONEPOSREDOVANJU").find("NAZIV=\"DA\""),
            std::string::npos);

  reply = Call("GetProfilCalc2UstrezneSkupine",
               {{"AXMLDPREQUEST", KrtBnkRequest("100001")}, {"AXMLMPDPRESPONSE", ""}});
  const std::string groups =
      Section(reply.Value("AXMLMPDPRESPONSE"), "PROFIL_CALC2UstrezneSkupine");
  EXPECT_EQ(Rows(groups), 2u);
  // Both groups are listed, Delnice before Obveznice.
  EXPECT_LT(groups.find("Delnice"), groups.find("Obveznice"));

  // Class "Zmerni" suits groups 1 and 2; lowering it to class 2 leaves only group 2.
  EXPECT_EQ(Call("GetUstreznost", {{"ASfOsb", "10"}, {"ASfVp", "101"}}).Value("return"), "true");
  const std::string lower = QuestionnaireXml({{"0_1", {Chosen(12, "DA")}},
                                              {"0_2", {Chosen(21, "Malo")}},
                                              {"0_3", {Chosen(33, "Drugo")}},
                                              {"0_4", {}},
                                              {"0_5", {Chosen(53, "Z")}},
                                              {"0_6", {}},
                                              {"0_7", {}}});
  ASSERT_EQ(Call("SaveProfil", {{"AKrtBnk", "100001"}, {"AXMLVpras", lower}}).status, 200);
  EXPECT_EQ(Call("GetUstreznost", {{"ASfOsb", "10"}, {"ASfVp", "101"}}).Value("return"), "false");
  EXPECT_EQ(Call("GetUstreznost", {{"ASfOsb", "10"}, {"ASfVp", "102"}}).Value("return"), "true");
}

TEST_P(ProfilE2E, RefusesUnknownClientsBadQuestionnairesAndMissingClientNumbers) {
  SoapReply reply =
      Call("GetProfil", {{"AXMLDPREQUEST", KrtBnkRequest("999")}, {"AXMLMPDPRESPONSE", ""}});
  // An unknown bank number is a SOAP fault with HTTP 500 and this exact text.
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.FaultString(),
            "Stranka z bančno šifro 999 ne obstaja. Prevzem komitenta iz banke ni na voljo.");

  // The questionnaire is cut off with unclosed elements; rfind(..., 0) == 0 only checks that the
  // fault text starts with the prefix, since the parser's detail follows it.
  reply = Call("SaveProfil", {{"AKrtBnk", "100001"}, {"AXMLVpras", "<Vprasalnik><Vprasanje>"}});
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.FaultString().rfind("Vprašalnik ni pravilno zapisan: ", 0), 0u)
      << reply.FaultString();
  // No questionnaire rows exist afterwards, so the failed save wrote nothing.
  data::db::Query count(*db_, "SELECT COUNT(*) FROM OSB_VPRASALNIK");
  count.Open();
  ASSERT_TRUE(count.Next());
  EXPECT_EQ(count.Get(size_t{0}).AsInt(), 0);

  // The client number is checked before the session.
  reply = Branch("GetUstreznost", {{"ASfOsb", "0"}, {"ASfVp", "101"}});
  // With client number 0 the fault names a null client even though no cookie is sent.
  EXPECT_EQ(reply.FaultString(), "INTERNAL ERROR [sfosb=null]!");
  reply = Branch("GetUstreznost", {{"ASfOsb", "10"}, {"ASfVp", "101"}});
  // A valid client number without a cookie reaches the session check and asks for a new login.
  EXPECT_EQ(reply.FaultString(), "Potrebna je ponovna prijava !");
  // A client without a questionnaire: every security suits.
  EXPECT_EQ(Call("GetUstreznost", {{"ASfOsb", "12"}, {"ASfVp", "101"}}).Value("return"), "true");
}

// Every test runs twice, once on SQLite and once on PostgreSQL, with the backend's name in the
// test name.
INSTANTIATE_TEST_SUITE_P(Backends, ProfilE2E,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testing::BackendName);

}  // namespace
}  // namespace radod::test

// Saving a filled questionnaire on both backends: scoring into classes, the skip, refusal and
// unanswered-question rules, declarations, validity, and refused questionnaires that leave
// nothing written.
#include <gtest/gtest.h>

#include "data/ids/id_bodm.h"
#include "domain/investor/profil_fixture.h"

namespace radod::domain::investor::testing {
namespace {

// Answers to every question in use, question 1 answered with the option given.
std::vector<QuestionXml> Complete(int willingness, int q2, std::vector<AnswerXml> q3, int q5) {
  // Option 11 goes with the text NE and every other option with DA, which is what the refusal rule
  // reads. Question 6 is always left open, and question 5 is left open whenever q5 is 0 or less,
  // so each caller chooses whether a scored question stays unanswered.
  return {{"0_1", {Chosen(willingness, willingness == 11 ? "NE" : "DA")}},
          {"0_2", {Chosen(q2)}},
          {"0_3", std::move(q3)},
          {"0_4", {Typed("Moj odgovor")}},
          {"0_5", q5 > 0 ? std::vector<AnswerXml>{Chosen(q5)} : std::vector<AnswerXml>{}},
          {"0_6", {}},
          {"0_7", {Chosen(73, "Nič")}}};
}

// Holds what one save left behind: the points and class of the questionnaire head, the class name
// written to the client row, and the head's NEOBV_ODGOVORI flag.
struct Stored {
  int64_t tocke, razred;
  std::string izkusnje, neobv;
};

class ProfilSave : public ProfilTest {
 protected:
  // Saves under bank code 100001 and checks that client 10's row now points at the returned
  // questionnaire. The braces fill the struct in field order, so the third query column lands in
  // neobv and the IZKUSNJE read from OSB lands in izkusnje.
  Stored Save(const std::vector<QuestionXml>& questions) {
    const int64_t id = Profil().SaveProfil("100001", QuestionnaireXml(questions));
    EXPECT_EQ(Scalar("SELECT ID_VPRASALNIK FROM OSB WHERE SFOSB = 10").AsInt(), id);
    data::db::Query q(
        Db(),
        "SELECT TOCKE, ID_RAZREDA, NEOBV_ODGOVORI FROM OSB_VPRASALNIK WHERE ID_VPRASALNIK = :I");
    q.Set("I", id).Open();
    EXPECT_TRUE(q.Next());
    return {q.Get(size_t{0}).AsInt(), q.Get(size_t{1}).AsInt(),
            Scalar("SELECT IZKUSNJE FROM OSB WHERE SFOSB = 10").AsString(),
            q.Get(size_t{2}).AsString()};
  }
};

// Neighbouring cases differ in a single option, so the points show what that option adds. Zero
// points and upper bound differ only in 21 against 22 (0 against 5 points). Upper and lower bound
// differ only in 53 against 51 (5 against 6 points). That puts the border between class 2 and
// class 3 between 5 and 6 points.
TEST_P(ProfilSave, ScoresThePointsIntoTheClassTheyReach) {
  const struct {
    const char* name;
    std::vector<QuestionXml> questions;
    int64_t tocke, razred;
    std::string izkusnje;
  } cases[] = {
      {"zero points", Complete(12, 21, {Chosen(33)}, 53), 0, 2, "Konzervativni"},
      {"inside a range", Complete(12, 22, {Chosen(31), Chosen(32)}, 51), 11, 3, "Zmerni"},
      {"on an upper bound", Complete(12, 22, {Chosen(33)}, 53), 5, 2, "Konzervativni"},
      {"on a lower bound", Complete(12, 22, {Chosen(33)}, 51), 6, 3, "Zmerni"},
      // 10 + 5 + 10 (optional question 6) lies in the expired class: the highest valid one.
      {"above every valid range",
       [] {
         // Option 23 on question 2 skips question 5, so leaving question 5 open here does not send
         // the save to class 1.
         auto q = Complete(12, 23, {Chosen(31), Chosen(32)}, 0);
         // Index 5 is question 0_6, the optional one that Complete leaves empty.
         q[5].answers = {Chosen(61)};
         return q;
       }(),
       25, 4, "Dinamicni"},
      // -30 is below every class: the lowest class.
      {"below every class", Complete(12, 21, {Chosen(33)}, 52), -30, 1, "Osnovni"},
  };
  // Each case saves a new questionnaire for the same client, so every case reads back only its own
  // head row by id.
  for (const auto& c : cases) {
    const Stored stored = Save(c.questions);
    EXPECT_EQ(stored.tocke, c.tocke) << c.name;
    EXPECT_EQ(stored.razred, c.razred) << c.name;
    EXPECT_EQ(stored.izkusnje, c.izkusnje) << c.name;
  }
}

// Question 5 is left open without the skip option. The head therefore stores class 1, while the
// client row still gets Zmerni, the name the scoring cases give to 6 and 11 points, for these 10
// points.
TEST_P(ProfilSave, AScoredQuestionLeftOpenStoresClassOneWhileTheClientGetsTheNameOfThePoints) {
  const Stored stored = Save(Complete(12, 22, {Chosen(31), Chosen(32)}, 0));
  EXPECT_EQ(stored.tocke, 10);
  EXPECT_EQ(stored.razred, 1);
  EXPECT_EQ(stored.izkusnje, "Zmerni");
  // Class 1 has no suitable groups.
  EXPECT_EQ(CountRows("OSB_VPRASALNIK_REZULTAT"), 0);
}

TEST_P(ProfilSave, StoresQuestionsAnswersResultsAndTheHeadOfTheQuestionnaire) {
  // The clock stands one hour into the day so that DATUM can be shown to keep only the date. Six
  // months from 31 August end on 28 February, the last day of the shorter month.
  Clock::SetForTest(DateTime::FromDate(2026, 8, 31).AddSeconds(3600));
  SetSetting("VprasalnikVeljavnostMesecev", "6");
  const std::vector<QuestionXml> questions = {
      {"0_1", {Chosen(12, "DA")}},
      {"0_2", {Chosen(22, "Srednje")}},
      {"0_3", {Chosen(33, "Drugo"), Typed("Opcije")}},
      {"0_4", {Typed("Prosto besedilo")}},
      {"0_5", {Chosen(51, "X")}},
      {"0_6", {}},
      {"0_7", {Chosen(71, "Potrjujem BP"), Chosen(72, "napačno besedilo")}}};
  // Options 12, 22, 33 and 51 give 6 points, the lower bound of class 3 in the scoring cases.
  const int64_t id = Profil().SaveProfil("100001", QuestionnaireXml(questions));
  // The clock is released before the checks, so a failing assertion cannot leave it pinned for
  // later tests.
  Clock::SetForTest(std::nullopt);

  data::db::Query head(Db(),
                       "SELECT SFOSB, TOCKE, ID_RAZREDA, DATUM, USER_VNOSA, BP, INV, "
                       "POKLICIZOBRAZBA, DATVELJAVNOSTI, "
                       "NEOBV_ODGOVORI FROM OSB_VPRASALNIK WHERE ID_VPRASALNIK = :I");
  head.Set("I", id).Open();
  ASSERT_TRUE(head.Next());
  EXPECT_EQ(head.Get("SFOSB").AsInt(), 10);
  EXPECT_EQ(head.Get("TOCKE").AsInt(), 6);
  EXPECT_EQ(head.Get("ID_RAZREDA").AsInt(), 3);
  EXPECT_EQ(head.Get("DATUM").AsDateTime(), DateTime::FromDate(2026, 8, 31));
  EXPECT_EQ(head.Get("USER_VNOSA").AsString(), "MARKO");
  EXPECT_EQ(head.Get("BP").AsString(), "D");   // the BP option's own text was chosen
  EXPECT_EQ(head.Get("INV").AsString(), "N");  // the INV option came with another text
  EXPECT_EQ(head.Get("POKLICIZOBRAZBA").AsString(), "D");
  EXPECT_EQ(head.Get("DATVELJAVNOSTI").AsDateTime(), DateTime::FromDate(2027, 2, 28));
  // 7 questions: the counter starts at 6 and 7 answer rows bring it below 1.
  EXPECT_EQ(head.Get("NEOBV_ODGOVORI").AsString(), "N");

  // There is one row per question sent, including the empty question 0_6.
  EXPECT_EQ(CountRows("OSB_VPRASANJE"), 7);
  EXPECT_EQ(Scalar("SELECT ID_SKUPINE_FIN FROM OSB_VPRASANJE WHERE ID_VPRASANJA = 2").AsInt(), 1);
  // The typed text of the id-0 answer went to the text option's row; the open question's row
  // has option 0.
  EXPECT_EQ(Scalar("SELECT ODGOVOR FROM OSB_ODGOVORI WHERE ID_ODGOVOR = 33").AsString(), "Opcije");
  EXPECT_EQ(
      Scalar("SELECT O.ODGOVOR FROM OSB_ODGOVORI O JOIN OSB_VPRASANJE V ON V.ID_OSB_VPRASANJE = "
             "O.ID_OSB_VPRASANJE WHERE V.ID_VPRASANJA = 4 AND O.ID_ODGOVOR = 0")
          .AsString(),
      "Prosto besedilo");
  // Class 3, which 6 points reach, yields two result rows for this questionnaire, while class 1
  // yields none.
  EXPECT_EQ(
      Scalar("SELECT COUNT(*) FROM OSB_VPRASALNIK_REZULTAT WHERE ID_VPRASALNIK = :I", {{"I", id}})
          .AsInt(),
      2);
}

TEST_P(ProfilSave, AppliesTheRefusalRuleToUnansweredQuestions) {
  // Every case starts from a client who answers question 1 with option 11 (text NE). The change
  // lambda edits the answers before the save checks them.
  auto refusing = [](auto change) {
    std::vector<QuestionXml> q = Complete(11, 22, {Chosen(31)}, 51);
    change(q);
    return q;
  };
  // This is the full name-and-message text that a refused save reports through ErrorOf.
  const std::string askAll = "ecReqestVsaVprasanja: Prosim, odgovorite na vsa vprašanja.";
  const struct {
    const char* name;
    std::vector<QuestionXml> questions;
    std::string error;
  } cases[] = {
      {"everything answered", refusing([](auto&) {}), "none"},
      {"optional question open", refusing([](auto& q) { q[5].answers.clear(); }), "none"},
      {"scored question open", refusing([](auto& q) { q[4].answers.clear(); }), askAll},
      {"scored question skipped", refusing([](auto& q) {
         // Option 23 skips question 5, so emptying question 5 no longer counts as an open scored
         // question.
         q[1].answers = {Chosen(23)};
         q[4].answers.clear();
       }),
       "none"},
      {"open question open", refusing([](auto& q) { q[3].answers = {Typed("  ")}; }), askAll},
      {"required question left out", refusing([](auto& q) { q.erase(q.begin() + 2); }), askAll},
      {"decided by question 0_1 when the first has no selected text", refusing([](auto& q) {
         // Question 0_4 moves to the front. Its only answer is typed text, so the rule is read
         // from question 0_1 by its ID (now at index 3), which still says NE.
         std::swap(q[0], q[3]);
         // Index 4 is still question 0_5, the scored one.
         q[4].answers.clear();
       }),
       askAll},
      {"willing client, scored question open",
       [] {
         // q[3] is question 0_4, the open question; a client who answered DA may leave it empty.
         auto q = Complete(12, 22, {Chosen(31)}, 0);
         q[3].answers.clear();
         return q;
       }(),
       "none"},
  };
  // ErrorOf yields "none" when the save throws nothing, which the passing cases expect.
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf([&] { Profil().SaveProfil("100001", QuestionnaireXml(c.questions)); }),
              c.error)
        << c.name;
}

TEST_P(ProfilSave, AnEntirelyUnansweredQuestionnaireOfAWillingClientIsStored) {
  // The helper is used only for its question IDs; every answer is cleared next.
  std::vector<QuestionXml> questions = Complete(12, 21, {}, 0);
  for (auto& q : questions) q.answers.clear();
  questions[0].answers = {NotChosen(12)};  // not kept: not a text answer and not checked
  // With nothing kept the points are 0. The client row gets Konzervativni, as in the zero-points
  // case, while the head gets class 1 and NEOBV_ODGOVORI D.
  const Stored stored = Save(questions);
  EXPECT_EQ(stored.tocke, 0);
  EXPECT_EQ(stored.razred, 1);
  EXPECT_EQ(stored.izkusnje, "Konzervativni");
  EXPECT_EQ(stored.neobv, "D");
  EXPECT_EQ(CountRows("OSB_ODGOVORI"), 0);
}

TEST_P(ProfilSave, SkippedQuestionsAreNeitherCheckedNorStored) {
  // This is a refusing client (11) who chose skip option 23 and left question 5 open.
  std::vector<QuestionXml> questions = Complete(11, 23, {Chosen(31)}, 0);
  questions[4].answers = {Chosen(61)};  // an answer of another question, but question 5 is skipped
  // Option 61 belongs to question 6, and the foreign-answer check refuses it on question 0_2
  // below. The save passes here only because question 5 is skipped.
  Save(questions);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM OSB_VPRASANJE WHERE ID_VPRASANJA = 5").AsInt(), 0);
  // Seven questions are sent, less the skipped one.
  EXPECT_EQ(CountRows("OSB_VPRASANJE"), 6);
}

TEST_P(ProfilSave, ThePersonalDeclarationFollowsTheWarningSettingAndTheClientData) {
  SetSetting("VprasalnikOpozorilo_36841", "D");  // client 10: private client without education
  Profil().SaveProfil("100001", QuestionnaireXml(Complete(12, 22, {Chosen(31)}, 51)));
  // Giving client 10 an education changes only the second questionnaire's declaration; the first
  // keeps N.
  Exec("UPDATE OSB SET IZOBRAZBA = 'VII' WHERE SFOSB = 10");
  Profil().SaveProfil("100001", QuestionnaireXml(Complete(12, 22, {Chosen(31)}, 51)));
  // Ordering by key returns the rows in save order, since the key test below shows later saves get
  // larger keys.
  data::db::Query q(Db(), "SELECT POKLICIZOBRAZBA FROM OSB_VPRASALNIK ORDER BY ID_VPRASALNIK");
  q.Open();
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get(size_t{0}).AsString(), "N");
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get(size_t{0}).AsString(), "D");
}

TEST_P(ProfilSave, RefusesMalformedHostileAndInconsistentQuestionnairesWithNothingWritten) {
  // This is a well-formed questionnaire, reused as the body behind the DOCTYPE and for the
  // unknown-customer case.
  const std::string complete = QuestionnaireXml(Complete(12, 22, {Chosen(31)}, 51));
  auto with = [](auto change) {
    std::vector<QuestionXml> q = Complete(12, 22, {Chosen(31)}, 51);
    change(q);
    return QuestionnaireXml(q);
  };
  // There are 102 questions, all with ID 0_1. The expected "več kot 101" message shows the count
  // limit fires before any repeated-question check.
  std::string manyQuestions = "<Vprasalnik>";
  for (int i = 0; i < 102; ++i) manyQuestions += "<Vprasanje><ID>0_1</ID><Text/></Vprasanje>";
  manyQuestions += "</Vprasalnik>";
  // Malformed texts are compared by this prefix only, since the reader appends its own detail.
  const std::string bad = "ecProfilBadQuestionnaire: Vprašalnik ni pravilno zapisan: ";
  const struct {
    const char* name;
    std::string krtBnk, text, errorStart;
  } cases[] = {
      {"not XML", "100001", "<Vprasalnik><Vprasanje>", bad},
      {"empty", "100001", "", bad},
      {"entity declarations", "100001",
       "<!DOCTYPE v [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" + complete,
       bad + "deklaracija"},
      {"another root", "100001", "<Drugo/>", bad + "manjka element Vprasalnik"},
      {"no question", "100001", "<Vprasalnik></Vprasalnik>", bad + "vprašalnik nima vprašanj"},
      {"question without ID", "100001",
       "<Vprasalnik><Vprasanje><Text>t</Text></Vprasanje></Vprasalnik>", bad + "vprašanje brez"},
      {"answer id not a number", "100001", with([](auto& q) {
         // This answer is built field by field so that its ID can be the non-number 2x.
         q[1].answers = {Chosen(22), {"Radio", "C", "2x", ""}};
       }),
       bad + "odgovor z oznako '2x'"},
      {"too many questions", "100001", manyQuestions, bad + "več kot 101"},
      {"question number 0", "100001", with([](auto& q) { q[1].id = "0_x"; }),
       "ecInternalErrorIdVprasanja: INTERNAL ERROR : IdVprasanja!"},
      {"unknown question", "100001", with([](auto& q) {
         q.push_back({"0_99", {}});
       }),
       "ecProfilUnknownQuestion: Vprašanje 0_99 ne obstaja ali ni več v uporabi."},
      {"question no longer in use", "100001", with([](auto& q) {
         // Question 0_8 exists but is out of use, and it gets the same message as a question that
         // does not exist.
         q.push_back({"0_8", {Chosen(81)}});
       }),
       "ecProfilUnknownQuestion: Vprašanje 0_8 ne obstaja ali ni več v uporabi."},
      {"repeated question", "100001", with([](auto& q) { q.push_back(q[2]); }),
       "ecProfilRepeatedQuestion: Vprašanje 0_3 je v vprašalniku večkrat."},
      {"answer of another question", "100001", with([](auto& q) { q[1].answers = {Chosen(61)}; }),
       "ecProfilForeignAnswer: Odgovor 61 ne spada k vprašanju 0_2."},
      {"unknown option", "100001", with([](auto& q) { q[1].answers = {Chosen(999)}; }),
       "ecProfilForeignAnswer: Odgovor 999 ne spada k vprašanju 0_2."},
      {"two answers to a single-answer question", "100001", with([](auto& q) {
         q[1].answers = {Chosen(22), Chosen(23)};
       }),
       "ecProfilSingleAnswer: Na vprašanje 0_2 je dovoljen le en odgovor."},
      {"one option twice", "100001", with([](auto& q) {
         q[2].answers = {Chosen(31), Chosen(31)};
       }),
       "ecProfilRepeatedAnswer: Odgovor 31 je pri vprašanju 0_3 večkrat."},
      {"unknown bank customer", "999999", complete,
       "ecProfilKomitentUnknown: Stranka z bančno šifro 999999 ne obstaja. Prevzem komitenta iz "
       "banke ni na voljo."},
  };
  // Only the start of each message is compared. Every refusal must also leave no stored row and
  // leave client 10 without a questionnaire.
  for (const auto& c : cases) {
    const std::string error = ErrorOf([&] { Profil().SaveProfil(c.krtBnk, c.text); });
    EXPECT_EQ(error.substr(0, c.errorStart.size()), c.errorStart) << c.name << ": " << error;
    EXPECT_EQ(StoredRows(), 0) << c.name;
    EXPECT_TRUE(Scalar("SELECT ID_VPRASALNIK FROM OSB WHERE SFOSB = 10").IsNull()) << c.name;
  }
}

TEST_P(ProfilSave, AFailureAfterTheFirstWritesLeavesNothingBehind) {
  // Below every class and without class 1 the save fails after the question rows were written.
  Exec("DELETE FROM PROFILI_RAZREDI WHERE ID_RAZREDA = 1");
  // The answers are the below-every-class case (-30 points), which now has no class to fall back
  // to.
  EXPECT_EQ(ErrorOf([&] {
              Profil().SaveProfil("100001", QuestionnaireXml(Complete(12, 21, {Chosen(33)}, 52)));
            }),
            "ecProfilNoClass: Ni razreda profila vlagatelja za -30 točk.");
  // The failure must not leave a transaction open on the KIV connection.
  EXPECT_FALSE(DM().dbKiv().InTransaction());
  EXPECT_EQ(StoredRows(), 0);
  EXPECT_TRUE(Scalar("SELECT ID_VPRASALNIK FROM OSB WHERE SFOSB = 10").IsNull());
}

TEST_P(ProfilSave, QuestionnaireKeysAreSharedWithTheBankImportAndNeverCollide) {
  const std::string text = QuestionnaireXml(Complete(12, 22, {Chosen(31)}, 51));
  // A key drawn between two saves must fall strictly between the keys those saves got, which shows
  // both draw from one sequence.
  const int64_t first = Profil().SaveProfil("100001", text);
  // The bank import draws questionnaire keys through the identifier name ID_VPRASALNIK.
  data::ids::TIDBODM ids(&DM());
  const int64_t imported = ids.NewId("ID_VPRASALNIK");
  const int64_t second = Profil().SaveProfil("100001", text);
  EXPECT_LT(first, imported);
  EXPECT_LT(imported, second);
  // Every answer row across both saves has its own ID.
  EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT ID_OSB_ODGOVORI) FROM OSB_ODGOVORI").AsInt(),
            CountRows("OSB_ODGOVORI"));
}

// Each test above runs once per backend.
RADOD_ON_BOTH_BACKENDS(ProfilSave);

}  // namespace
}  // namespace radod::domain::investor::testing

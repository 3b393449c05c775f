// The questionnaire form, the client's answers, the computed profile and the print flags on
// both backends, read back from their packets.
#include <gtest/gtest.h>

#include "datapacket/packet_reader.h"
#include "domain/investor/profil_fixture.h"

namespace radod::domain::investor::testing {
namespace {

data::DataSet Load(const std::string& packet) {
  data::DataSet rows;
  // A packet that fails to load is reported as a test failure, but the dataset is still returned.
  EXPECT_TRUE(datapacket::LoadPacket(packet, rows));
  return rows;
}

// The values of one column, row by row, as text ("-" for null).
std::vector<std::string> Column(const std::string& packet, const std::string& name) {
  data::DataSet rows = Load(packet);
  std::vector<std::string> values;
  for (rows.First(); !rows.Eof(); rows.Next())
    values.push_back(rows.Get(name).IsNull() ? "-" : rows.Get(name).AsString());
  return values;
}

using Texts = std::vector<std::string>;

// Save stores the questionnaire of bank number 100001, which is client 10. Its result is used as
// the questionnaire id in the calculation test.
class ProfilForms : public ProfilTest {
 protected:
  int64_t Save(const std::vector<QuestionXml>& questions) {
    return Profil().SaveProfil("100001", QuestionnaireXml(questions));
  }
};

TEST_P(ProfilForms, TheFormShowsQuestionsInUseWithGroupHeadingsAndRights) {
  Exec("UPDATE PROFILI_VPRASANJA SET DATUM_VELJAVE = :D WHERE ID_VPRASANJA = 5",
       {{"D", Clock::Today()}});
  Exec("UPDATE PROFILI_VPRASANJA SET DATUM_VELJAVE = :D, SFRGTW = '221' WHERE ID_VPRASANJA = 6",
       {{"D", Clock::Today().AddDays(1)}});
  // A validity date that ends today already takes question 5 out. Rows with id 0 and ZAP -1 are
  // group headings: group 1 (questions 1 and 7) comes first, then group 2. Only question 6, the
  // one given SFRGTW, comes out disabled.
  const std::string packet = Profil().GetProfilVpr();
  // Question 5 ends today and 8 ended long ago; 6 is in use until tomorrow.
  EXPECT_EQ(Column(packet, "ID_VPRASANJA"), (Texts{"0", "1", "7", "0", "2", "3", "4", "6"}));
  EXPECT_EQ(Column(packet, "ZAP_STEVILKA"), (Texts{"-1", "1", "7", "-1", "2", "3", "4", "6"}));
  EXPECT_EQ(Column(packet, "ISENABLED"),
            (Texts{"TRUE", "TRUE", "TRUE", "TRUE", "TRUE", "TRUE", "TRUE", "FALSE"}));
}

TEST_P(ProfilForms, AnswersComeFromTheLatestQuestionnaireElseTheEmptyForm) {
  // With questionnaire 0 the empty form is given: 2 + 3 + 3 + 1 + 3 + 1 + 3 = 16 options, and a
  // ZAP_STEVILKA column.
  const std::string empty = Profil().GetProfilOdg(10, 0);
  EXPECT_EQ(Column(empty, "ID_ODGOVOR").size(), 16u);  // the options of questions 1 to 7
  EXPECT_EQ(Load(empty).FindField("ZAP_STEVILKA") >= 0, true);

  Save({{"0_1", {Chosen(12, "DA")}},
        {"0_2", {Chosen(22, "Srednje")}},
        {"0_3", {Chosen(33, "Drugo"), Typed("Lastno")}},
        {"0_4", {Typed("Prosto")}},
        {"0_5", {Chosen(51)}},
        {"0_6", {}},
        {"0_7", {}}});
  const int64_t current = Scalar("SELECT ID_VPRASALNIK FROM OSB WHERE SFOSB = 10").AsInt();
  const std::string answers = Profil().GetProfilOdg(10, current);
  data::DataSet rows = Load(answers);
  // Stored answers come without ZAP_STEVILKA and include the retired question's option 81.
  EXPECT_LT(rows.FindField("ZAP_STEVILKA"), 0);
  const Texts ids = Column(answers, "ID_ODGOVOR");
  const Texts checked = Column(answers, "CHECKED");
  const Texts typed = Column(answers, "ODGOVOR");
  ASSERT_EQ(ids.size(), 17u);  // every option, the retired question's too
  for (size_t i = 0; i < ids.size(); ++i) {
    const bool chosen = ids[i] == "12" || ids[i] == "22" || ids[i] == "33" || ids[i] == "51";
    EXPECT_EQ(checked[i], chosen ? "Checked" : "-") << ids[i];
    if (ids[i] == "33") EXPECT_EQ(typed[i], "Lastno");
    if (ids[i] == "41") EXPECT_EQ(typed[i], "Prosto");  // open question: its typed text
  }
}

TEST_P(ProfilForms, TheCalculationShowsTheGeneralRowAndTheDisplayedGroups) {
  EXPECT_TRUE(Column(Profil().GetProfilCalc(10), "SKUPINA").empty());
  // The points are 22 → 5, 31 → 2 and 51 → 1, for 8 in all, which falls in class 3 "Zmerni"
  // (6..12). Option 71's mark gives BP "D".
  const int64_t id = Save({{"0_1", {Chosen(12, "DA")}},
                           {"0_2", {Chosen(22, "Srednje")}},
                           {"0_3", {Chosen(31, "A")}},
                           {"0_4", {Typed("x")}},
                           {"0_5", {Chosen(51)}},
                           {"0_6", {}},
                           {"0_7", {Chosen(71, "Potrjujem BP")}}});
  Exec(
      "INSERT INTO PROFILI_RAZREDI_FIN (ID_RAZREDA_FIN, ID_RAZREDA, ID_SKUPINE_FIN, USTREZNOST) "
      "VALUES (7, 4, 2, 'D')");
  Exec(
      "INSERT INTO OSB_PROFILI_SKUPINEFI (ID_OSB_PROFILI, ID_VPRASALNIK, ID_SKUPINE_FIN, "
      "ID_RAZREDA_FIN, USTREZNOST, "
      "TOCKE) VALUES (1, :I, 2, 7, 'D', 17), (2, :I, 3, 7, 'N', 3)",
      {{"I", id}});
  // The rows of group 3 "Interna" are not shown: only Delnice and Obveznice follow the general
  // row. Obveznice takes class 4 and its 17 points from ID_RAZREDA_FIN 7.
  const std::string calc = Profil().GetProfilCalc(10);
  EXPECT_EQ(Column(calc, "SKUPINA"), (Texts{"Splošno", "Delnice", "Obveznice"}));
  EXPECT_EQ(Column(calc, "RAZRED"), (Texts{"Zmerni", "Osnovni", "Dinamicni"}));
  EXPECT_EQ(Column(calc, "PROFIL"), (Texts{"8", "-", "17"}));
  EXPECT_EQ(Column(calc, "USTREZNOST"), (Texts{"-", "-", "Da"}));
  EXPECT_EQ(Column(calc, "BP"), (Texts{"D", "-", "-"}));
  EXPECT_EQ(Column(calc, "ID_RAZREDA"), (Texts{"3", "-", "-"}));
  EXPECT_EQ(Column(Profil().GetProfilCalc2Splosno(10), "TOCKE"), (Texts{"8"}));
  EXPECT_EQ(Column(Profil().GetIzjavaONeposredovanju(10), "NAZIV"), (Texts{"DA"}));
  // Class 3 suits groups 1 and 2 in PROFILI_RAZREDI_REZULTAT.
  EXPECT_EQ(Column(Profil().GetProfilCalc2UstrezneSkupine(10), "NAZIV"),
            (Texts{"Delnice", "Obveznice"}));
}

TEST_P(ProfilForms, PrintFlagsFollowQuestionOneAndTheClosedQuestionsOfDisplayedGroups) {
  // With no client (id 0) both flags are "DA".
  EXPECT_EQ(Profil().GetOdgNaVsaVpr(0), "DA");
  EXPECT_EQ(Profil().GetOdgNaObvVpr(0), "DA");
  // Question 1 refused: all the rest must be answered.
  Save({{"0_1", {Chosen(11, " ne ")}},
        {"0_2", {Chosen(21)}},
        {"0_3", {Chosen(31)}},
        {"0_4", {Typed("x")}},
        {"0_5", {Chosen(51)}},
        {"0_6", {}},
        {"0_7", {}}});
  EXPECT_EQ(Profil().GetOdgNaVsaVpr(10), "NE");
  EXPECT_EQ(Profil().GetOdgNaObvVpr(10), "DA");
  // Question 2, the only one of a displayed group, unanswered.
  Save({{"0_1", {Chosen(12, "DA")}},
        {"0_2", {}},
        {"0_3", {}},
        {"0_4", {}},
        {"0_5", {}},
        {"0_6", {}},
        {"0_7", {}}});
  EXPECT_EQ(Profil().GetOdgNaVsaVpr(10), "DA");
  EXPECT_EQ(Profil().GetOdgNaObvVpr(10), "NE");
  // Answering question 2 alone is enough for the flag, while questions 3 to 7 may stay empty.
  Save({{"0_1", {Chosen(12, "DA")}},
        {"0_2", {Chosen(21)}},
        {"0_3", {}},
        {"0_4", {}},
        {"0_5", {}},
        {"0_6", {}},
        {"0_7", {}}});
  EXPECT_EQ(Profil().GetOdgNaObvVpr(10), "DA");
  // With the warning on, the missing personal data of the questionnaire counts too.
  SetSetting("VprasalnikOpozorilo_36841", "D");
  Save({{"0_1", {Chosen(12, "DA")}},
        {"0_2", {Chosen(21)}},
        {"0_3", {}},
        {"0_4", {}},
        {"0_5", {}},
        {"0_6", {}},
        {"0_7", {}}});
  // These are the same answers that gave "DA" above; only the setting has changed.
  EXPECT_EQ(Profil().GetOdgNaObvVpr(10), "NE");
}

RADOD_ON_BOTH_BACKENDS(ProfilForms);

}  // namespace
}  // namespace radod::domain::investor::testing

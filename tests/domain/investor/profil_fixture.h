// Shared set-up of the suitability-profile tests: an installed schema on both backends with a
// small configured questionnaire (questions, options, classes, instrument groups), two clients
// and a connection module with a call context; helpers that write questionnaire texts and read
// the stored rows back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/errors.h"
#include "data/pool/tdm.h"
#include "domain/investor/profil_bodm.h"
#include "support/db_backends.h"

namespace radod::domain::investor::testing {

using data::Value;

// One ODGOVOR element of a questionnaire text.
struct AnswerXml {
  std::string tip, checked, id, text;
};
// A chosen option, an unchosen one and a typed text.
inline AnswerXml Chosen(int option, const std::string& text = "x") {
  return {"Radio", "Checked", std::to_string(option), text};
}
inline AnswerXml NotChosen(int option) { return {"Radio", "", std::to_string(option), "y"}; }
inline AnswerXml Typed(const std::string& text) { return {"Text", "", "0", text}; }

struct QuestionXml {
  std::string id;
  std::vector<AnswerXml> answers;
};

inline std::string QuestionnaireXml(const std::vector<QuestionXml>& questions) {
  std::string xml = "<Vprasalnik>";
  for (const QuestionXml& q : questions) {
    xml += "<Vprasanje><ID>" + q.id + "</ID><Text>Vprašanje " + q.id + "</Text>";
    for (const AnswerXml& a : q.answers)
      xml += "<ODGOVOR><Tip>" + a.tip + "</Tip><Checked>" + a.checked + "</Checked><ID>" + a.id +
             "</ID><Text>" + a.text + "</Text></ODGOVOR>";
    xml += "</Vprasanje>";
  }
  return xml + "</Vprasalnik>";
}

// The configuration:
//   question 1 (willingness, options 11 "NE", 12 "DA", no points);
//   question 2 scored, single (21: 0, 22: 5, 23: 10 points; 23 skips question 5), group 1;
//   question 3 scored, several answers (31: 2, 32: 3, 33 "Drugo": 0 and takes text);
//   question 4 open (option 41);
//   question 5 scored, single (51: 1, 52: -30, 53: 0 points);
//   question 6 scored, optional (61: 10 points);
//   question 7 declarations, several answers (71 "Potrjujem BP" BP, 72 "Potrjujem INV" INV, 73);
//   question 8 no longer in use.
// Classes by points: 1 "Osnovni" -10..-1, 2 "Konzervativni" 0..5, 3 "Zmerni" 6..12,
// 4 "Dinamicni" 13..20, 5 "Star" 21..99 (expired). Groups 1 "Delnice" (A), 2 "Obveznice" (B),
// 3 "Interna" (S); class 2 suits group 2, classes 3 and 4 suit groups 1 and 2.
// Clients 10 (natural person, bank number 100001) and 12 (legal person, 100003).
inline void InsertProfilConfiguration(data::db::Connection& db) {
  const DateTime past = DateTime::FromDate(2001, 1, 1);
  db.Execute("INSERT INTO GRUPE_VPRASANJ (ID_GRUPE, NAZIV) VALUES (1, 'Splošno'), (2, 'Izkušnje')");
  const struct {
    int id, zap;
    const char *open, *several, *optional;
    int group, skupina;
    bool expired;
  } questions[] = {{1, 1, "N", "N", "N", 1, 0, false}, {2, 2, "N", "N", "N", 2, 1, false},
                   {3, 3, "N", "D", "N", 2, 0, false}, {4, 4, "D", "N", "N", 2, 0, false},
                   {5, 5, "N", "N", "N", 2, 0, false}, {6, 6, "N", "N", "D", 2, 0, false},
                   {7, 7, "N", "D", "N", 1, 0, false}, {8, 8, "N", "N", "N", 2, 0, true}};
  for (const auto& q : questions)
    db.Execute(
        "INSERT INTO PROFILI_VPRASANJA (ID_VPRASANJA, ZAP_STEVILKA, NAZIV, ODPRTO_VPR, "
        "VEC_ODGOVOROV, ID_GRUPE, "
        "OPTIONAL, DATUM_VELJAVE, ID_SKUPINE_FIN) VALUES (:I, :Z, :N, :O, :V, :G, :P, :D, :S)",
        {{"I", q.id},
         {"Z", q.zap},
         {"N", "Vprašanje " + std::to_string(q.id)},
         {"O", q.open},
         {"V", q.several},
         {"G", q.group},
         {"P", q.optional},
         {"D", q.expired ? Value(past) : Value()},
         {"S", q.skupina > 0 ? Value(q.skupina) : Value()}});
  const struct {
    int id, question, points;
    const char *naziv, *text, *skips;
    int skipped;
    const char* mark;
  } options[] = {{11, 1, 0, "NE", "N", "N", 0, ""},
                 {12, 1, 0, "DA", "N", "N", 0, ""},
                 {21, 2, 0, "Malo", "N", "N", 0, ""},
                 {22, 2, 5, "Srednje", "N", "N", 0, ""},
                 {23, 2, 10, "Veliko", "N", "D", 5, ""},
                 {31, 3, 2, "A", "N", "N", 0, ""},
                 {32, 3, 3, "B", "N", "N", 0, ""},
                 {33, 3, 0, "Drugo", "D", "N", 0, ""},
                 {41, 4, 0, "Vpišite", "D", "N", 0, ""},
                 {51, 5, 1, "X", "N", "N", 0, ""},
                 {52, 5, -30, "Y", "N", "N", 0, ""},
                 {53, 5, 0, "Z", "N", "N", 0, ""},
                 {61, 6, 10, "P", "N", "N", 0, ""},
                 {71, 7, 0, "Potrjujem BP", "N", "N", 0, "BP"},
                 {72, 7, 0, "Potrjujem INV", "N", "N", 0, "INV"},
                 {73, 7, 0, "Nič", "N", "N", 0, ""},
                 {81, 8, 7, "Staro", "N", "N", 0, ""}};
  for (const auto& o : options)
    db.Execute(
        "INSERT INTO PROFILI_ODGOVORI (ID_ODGOVOR, NAZIV, ID_VPRASANJA, TOCKE, TEKST_ODG, "
        "PRESKOCI_VPRASANJE, "
        "PRESKOCI_ID_VPRASANJE, OZNAKA) VALUES (:I, :N, :Q, :T, :X, :P, :S, :O)",
        {{"I", o.id},
         {"N", o.naziv},
         {"Q", o.question},
         {"T", o.points},
         {"X", o.text},
         {"P", o.skips},
         {"S", o.skipped > 0 ? Value(o.skipped) : Value()},
         {"O", *o.mark ? Value(o.mark) : Value()}});
  db.Execute(
      "INSERT INTO PROFILI_RAZREDI (ID_RAZREDA, NAZIV, TOCKE_OD, TOCKE_DO, DATUM_VELJAVE) VALUES "
      "(1, 'Osnovni', -10, -1, NULL), (2, 'Konzervativni', 0, 5, NULL), (3, 'Zmerni', 6, 12, "
      "NULL), "
      "(4, 'Dinamicni', 13, 20, NULL)");
  db.Execute(
      "INSERT INTO PROFILI_RAZREDI (ID_RAZREDA, NAZIV, TOCKE_OD, TOCKE_DO, DATUM_VELJAVE) VALUES "
      "(5, 'Star', 21, 99, :D)",
      {{"D", past}});
  db.Execute(
      "INSERT INTO SKUPINE_FIN (ID_SKUPINE_FIN, NAZIV, AKT, OZNAKA) VALUES (1, 'Delnice', 'D', "
      "'A'), "
      "(2, 'Obveznice', 'D', 'B'), (3, 'Interna', 'D', 'S')");
  db.Execute(
      "INSERT INTO PROFILI_RAZREDI_REZULTAT (ID_RAZREDA, ID_SKUPINE_FIN) VALUES (2, 2), (3, 1), "
      "(3, 2), (4, 1), "
      "(4, 2)");
  db.Execute(
      "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK, AKT, STRANKAPRIV, POKLIC, IZOBRAZBA) "
      "VALUES "
      "(10, 'Horvat', 'Marko', 'F', '100001', 'D', 'D', 'Pilot', '')");
  db.Execute(
      "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK, AKT) VALUES (12, 'Trgovina d.o.o.', '', "
      "'P', '100003', "
      "'D')");
}

// An installed database with the configuration below, for database and end-to-end tests.
class ProfilTest : public radod::testing::InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    if (IsSkipped()) return;
    InsertProfilConfiguration(Db());
    dm_ = std::make_unique<data::pool::TDM>(Database().Connect());
    dm_->Usr = "MARKO";
    dm_->SfApp = "P";
    profil_ = std::make_unique<TPROFILBODM>(dm_.get());
  }
  void TearDown() override {
    profil_.reset();
    dm_.reset();
    InstalledDbTest::TearDown();
  }

  int64_t Exec(const std::string& sql, data::db::ParamList params = {}) {
    return Db().Execute(sql, params);
  }
  Value Scalar(const std::string& sql, data::db::ParamList params = {}) {
    data::db::Query q(Db(), sql);
    q.Set(params).Open();
    return q.Next() ? q.Get(size_t{0}) : Value();
  }
  void SetSetting(const std::string& key, const std::string& value) {
    Exec("UPDATE INISET SET VREDNOST = :V WHERE KLJUC = :K", {{"V", value}, {"K", key}});
  }
  int64_t CountRows(const std::string& table) {
    return Scalar("SELECT COUNT(*) FROM " + table).AsInt();
  }
  int64_t StoredRows() {
    return CountRows("OSB_VPRASALNIK") + CountRows("OSB_VPRASANJE") + CountRows("OSB_ODGOVORI") +
           CountRows("OSB_VPRASALNIK_REZULTAT");
  }

  TPROFILBODM& Profil() { return *profil_; }
  data::pool::TDM& DM() { return *dm_; }

 private:
  std::unique_ptr<data::pool::TDM> dm_;
  std::unique_ptr<TPROFILBODM> profil_;
};

// "name: text" of the RadodError a call raises, or "none".
template <typename Call>
std::string ErrorOf(Call&& call) {
  try {
    call();
  } catch (const RadodError& e) {
    return e.Name() + ": " + e.what();
  }
  return "none";
}

}  // namespace radod::domain::investor::testing

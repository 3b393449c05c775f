// Storing a filled questionnaire: checks against the configured questions, the skip and
// refusal rules, the score, the class and the suitable instrument groups, all in one
// transaction together with the client's current questionnaire.
#include <optional>
#include <set>

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/ids/id_bodm.h"
#include "domain/investor/month_arithmetic.h"
#include "domain/investor/profil_bodm.h"
#include "domain/investor/questionnaire_catalog.h"
#include "domain/investor/questionnaire_text.h"
#include "settings/iniset_bodm.h"

namespace radod::domain::investor {
namespace {

using data::Value;

constexpr int64_t kLowestClass = 1;

// Widths of the stored texts, in characters.
constexpr size_t kQuestionTextWidth = 500;
// Option and typed text widths are checked on every answer of a non-skipped question, including
// answers without an option id.
constexpr size_t kOptionTextWidth = 250;
constexpr size_t kTypedTextWidth = 500;

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx); for example "š" is two bytes
// and counts as one character, so the widths are in characters and not bytes.
size_t CharacterCount(std::string_view utf8) {
  size_t count = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

void CheckWidth(std::string_view text, size_t width, const std::string& questionId) {
  if (CharacterCount(text) > width)
    throw RadodError(ec::ProfilBadQuestionnaire,
                     {"besedilo pri vprašanju " + questionId + " je predolgo"});
}

// Question numbers that the chosen options skip.
std::set<int64_t> SkippedQuestions(const std::vector<QuestionnaireQuestion>& questions,
                                   const QuestionnaireCatalog& catalog) {
  // Only options the catalog knows and that carry the skip flag add their target; an unknown
  // option id adds nothing here and is rejected later by CheckAgainstCatalog.
  std::set<int64_t> skipped;
  for (const QuestionnaireQuestion& question : questions)
    for (const QuestionnaireAnswer& answer : question.answers)
      if (const CatalogOption* option = catalog.Option(answer.optionId); option && option->skips)
        skipped.insert(option->skippedQuestion);
  return skipped;
}

bool IsSkipped(const QuestionnaireQuestion& question, const std::set<int64_t>& skipped) {
  return skipped.contains(question.number);
}

// Every question is known, in use and there once; every option belongs to its question and is
// chosen once; a single-answer question has at most one option; its instrument group is active.
void CheckAgainstCatalog(const std::vector<QuestionnaireQuestion>& questions,
                         const QuestionnaireCatalog& catalog, const std::set<int64_t>& skipped) {
  std::set<int64_t> seen;
  for (const QuestionnaireQuestion& question : questions) {
    const bool isSkipped = IsSkipped(question, skipped);
    // Question number 0 is only accepted when a chosen option skips question 0.
    if (!isSkipped && question.number == 0) throw RadodError(ec::InternalErrorIdVprasanja);
    // Duplicates are checked before the skip test, so a skipped question repeated in the text is
    // still rejected.
    if (!seen.insert(question.number).second)
      throw RadodError(ec::ProfilRepeatedQuestion, {question.id});
    if (isSkipped) continue;
    const CatalogQuestion* config = catalog.Question(question.number);
    if (!config || !config->inUse) throw RadodError(ec::ProfilUnknownQuestion, {question.id});
    if (config->group > 0 && !catalog.activeGroups.contains(config->group))
      throw RadodError(ec::ProfilInactiveGroup, {std::to_string(config->group), question.id});
    CheckWidth(question.text, kQuestionTextWidth, question.id);
    std::set<int64_t> options;
    for (const QuestionnaireAnswer& answer : question.answers) {
      CheckWidth(answer.selectedText, kOptionTextWidth, question.id);
      CheckWidth(answer.typedText, kTypedTextWidth, question.id);
      // Answers without an option id carry only text and are not matched against the catalog.
      if (answer.optionId <= 0) continue;
      const CatalogOption* option = catalog.Option(answer.optionId);
      if (!option || option->question != question.number)
        throw RadodError(ec::ProfilForeignAnswer, {std::to_string(answer.optionId), question.id});
      if (!options.insert(answer.optionId).second)
        throw RadodError(ec::ProfilRepeatedAnswer, {std::to_string(answer.optionId), question.id});
    }
    // Open and multi-answer questions may carry several options; any other question may carry at
    // most one.
    if (!config->open && !config->severalAnswers && options.size() > 1)
      throw RadodError(ec::ProfilSingleAnswer, {question.id});
  }
}

// The refusal test: the selected text of the first answer of the first question, or else of
// the question "0_1", is "NE".
bool RefusalTestHolds(const std::vector<QuestionnaireQuestion>& questions) {
  // Expects at least one question; the decisive text is the first answer of the first question,
  // and only when that is empty does question "0_1" decide.
  const auto firstSelected = [](const QuestionnaireQuestion& question) {
    return question.answers.empty() ? std::string() : question.answers.front().selectedText;
  };
  std::string decisive = firstSelected(questions.front());
  if (decisive.empty())
    for (const QuestionnaireQuestion& question : questions)
      if (question.id == "0_1") {
        decisive = firstSelected(question);
        break;
      }
  // Case is folded only for ASCII, so "ne" and "Ne" both count as refusal.
  return ToUpperAscii(decisive) == "NE";
}

// An open question counts as answered by its last answer alone: an option id or a typed text that
// is not blank. A closed question needs any answer with an option id.
bool IsAnswered(const QuestionnaireQuestion& question, const CatalogQuestion& config) {
  if (config.open) {
    if (question.answers.empty()) return false;
    const QuestionnaireAnswer& last = question.answers.back();
    return last.optionId > 0 || !Trim(last.typedText).empty();
  }
  for (const QuestionnaireAnswer& answer : question.answers)
    if (answer.optionId > 0) return true;
  return false;
}

// With the refusal test holding, every scored or open question that is not optional and not
// skipped must be answered; one the text leaves out counts as unanswered.
void CheckAllAnswered(const std::vector<QuestionnaireQuestion>& questions,
                      const QuestionnaireCatalog& catalog, const std::set<int64_t>& skipped) {
  // The catalog lookup below is dereferenced without a check because CheckAgainstCatalog has
  // already rejected every non-skipped question the catalog does not know.
  std::set<int64_t> present;
  for (const QuestionnaireQuestion& question : questions) {
    present.insert(question.number);
    if (IsSkipped(question, skipped)) continue;
    const CatalogQuestion& config = *catalog.Question(question.number);
    const bool required = config.open || config.Scored(catalog.options);
    if (required && !config.optional && !IsAnswered(question, config))
      throw RadodError(ec::ReqestVsaVprasanja);
  }
  // The second pass catches required questions in use that the text leaves out entirely and that
  // no chosen option skips.
  for (const auto& [id, config] : catalog.questions) {
    const bool required = config.open || config.Scored(catalog.options);
    if (config.inUse && required && !config.optional && !skipped.contains(id) &&
        !present.contains(id))
      throw RadodError(ec::ReqestVsaVprasanja);
  }
}

struct StoredAnswer {
  int64_t optionId = 0;
  int64_t tocke = 0;
  std::string naziv;
  std::string odgovor;
};

// The answer rows of one question in text order; typed text of an id-0 answer goes to the
// question's text option when that option's row is already there, and is dropped otherwise.
std::vector<StoredAnswer> AnswerRows(const QuestionnaireQuestion& question,
                                     const CatalogQuestion& config,
                                     const QuestionnaireCatalog& catalog) {
  // The question's first option that takes text; the catalog lists a question's options by
  // ascending id, so this is its lowest such option.
  std::optional<int64_t> textOption;
  for (int64_t option : config.options)
    if (catalog.options.at(option).takesText) {
      textOption = option;
      break;
    }
  std::vector<StoredAnswer> rows;
  for (const QuestionnaireAnswer& answer : question.answers) {
    if (config.open) {
      // An open question stores each answer under option 0 with no points and no selected text,
      // keeping only the typed text.
      rows.push_back({0, 0, std::string(), answer.typedText});
    } else if (answer.optionId > 0) {
      rows.push_back({answer.optionId, catalog.options.at(answer.optionId).tocke,
                      answer.selectedText, answer.typedText});
    } else if (textOption) {
      // The typed text is attached only to a row already added, so an id-0 answer placed before
      // the text option's answer loses its text; a later one overwrites an earlier one.
      for (StoredAnswer& row : rows)
        if (row.optionId == *textOption) row.odgovor = answer.typedText;
    }
  }
  return rows;
}

// Whether one of the stored answers is an option with the mark whose name is the selected text.
bool ConfirmsDeclaration(const std::vector<StoredAnswer>& rows, const QuestionnaireCatalog& catalog,
                         const std::string& mark) {
  for (const StoredAnswer& row : rows) {
    const CatalogOption* option = catalog.Option(row.optionId);
    // Both the option's mark and its name must match, so choosing the marked option with a changed
    // selected text does not confirm.
    if (option && option->oznaka == mark && option->naziv == row.naziv) return true;
  }
  return false;
}

// A declaration over the questions that carry it: none seen yet, or all confirmed so far.
struct Declaration {
  bool seen = false;
  bool confirmed = true;
  // Once any question fails to confirm, the declaration stays unconfirmed for the rest of the
  // questionnaire.
  void Add(bool confirms) {
    seen = true;
    confirmed = confirmed && confirms;
  }
  // "D" only when at least one question carried the mark and every such question confirmed it; no
  // such question at all gives "N".
  std::string Flag() const { return seen && confirmed ? "D" : "N"; }
};

struct ReachedClass {
  int64_t id = 0;
  std::string naziv;
};

// The class the points reach: the matching class valid today with the highest upper bound.
// Below every class, or with every class expired, the lowest class.
ReachedClass ClassOfPoints(data::db::Connection& db, int64_t tocke, DateTime today) {
  {
    // Matches classes whose range holds the points and also every class whose upper bound is at or
    // below them; ordering by upper bound picks the highest. Example: ranges 0-10, 11-20 and 21-30
    // with 40 points all match and 21-30 wins; with 15 points 0-10 and 11-20 match and 11-20 wins.
    data::db::Query q(db,
                      "SELECT   id_razreda, naziv\n"
                      "    FROM profili_razredi\n"
                      "   WHERE (   ((tocke_od <= :tocke) AND (tocke_do >= :tocke))\n"
                      "          OR (tocke_do <= :tocke)\n"
                      "         )\n"
                      "     AND (datum_veljave IS NULL OR datum_veljave >= :dan)\n"
                      "ORDER BY tocke_do DESC ");
    q.Set({{"tocke", tocke}, {"dan", today}});
    q.Open();
    if (q.Next()) return {q.Get(size_t{0}).AsInt(), q.Get(size_t{1}).AsString()};
  }
  data::db::Query q(db,
                    "SELECT ID_RAZREDA, NAZIV FROM PROFILI_RAZREDI WHERE ID_RAZREDA = :ID_RAZREDA");
  q.Set("ID_RAZREDA", kLowestClass);
  q.Open();
  // Only when no class matches and the lowest class row is also absent does the save fail, naming
  // the points.
  if (!q.Next()) throw RadodError(ec::ProfilNoClass, {std::to_string(tocke)});
  return {kLowestClass, q.Get(size_t{1}).AsString()};
}

// Zero or a negative group is stored as NULL instead of as a group id.
Value GroupValue(int64_t group) { return group > 0 ? Value(group) : Value(); }

}  // namespace

// Reads the client, the settings, the questionnaire text and the catalog, and runs every check
// before the transaction opens, so a rejected questionnaire writes nothing. Returns the new
// questionnaire id.
int64_t TPROFILBODM::SaveProfil(const std::string& krtBnk, const std::string& xmlVprasalnik) {
  data::db::Connection& db = DM()->dbKiv();
  settings::TINISETBODM settings(DM());
  const std::optional<ProfilClient> client = clients_->FindByKrtBnk(krtBnk);
  if (!client) throw RadodError(ec::ProfilKomitentUnknown, {krtBnk});
  // The POKLICIZOBRAZBA flag is "N" only when the setting is on and a private natural person lacks
  // either occupation or education; in every other case it is "D".
  const bool missingDeclaration = settings.VprasalnikOpozorilo_36841() && client->sfSos == "F" &&
                                  client->strankaPriv == "D" &&
                                  (Trim(client->poklic).empty() || Trim(client->izobrazba).empty());
  const int64_t validityMonths = settings.ReadInteger("VprasalnikVeljavnostMesecev");

  // Everything is read and checked before the first write.
  const std::vector<QuestionnaireQuestion> questions = ReadQuestionnaire(xmlVprasalnik);
  const DateTime today = Clock::Today();
  const QuestionnaireCatalog catalog = QuestionnaireCatalog::Load(db, today);
  const std::set<int64_t> skipped = SkippedQuestions(questions, catalog);
  CheckAgainstCatalog(questions, catalog, skipped);
  if (RefusalTestHolds(questions)) CheckAllAnswered(questions, catalog, skipped);

  // Every insert and the client update below run inside this scope and are committed only by the
  // Commit at the end; a throw before it leaves the scope uncommitted.
  data::db::TransactionScope transaction(db);
  data::ids::TIDBODM ids(DM());
  const int64_t idVprasalnik = ids.NewId("ID_VPRASALNIK");
  // Starts at the question count minus one and drops by one per stored answer row; for example 5
  // questions with 4 answer rows end at 0, which stores NEOBV_ODGOVORI "N". Skipped questions
  // still count in the start value.
  int64_t unanswered = static_cast<int64_t>(questions.size()) - 1;
  int64_t tocke = 0;
  bool scoredUnanswered = false;
  Declaration bp, inv;
  for (const QuestionnaireQuestion& question : questions) {
    // Skipped questions get no row at all, neither question nor answers, and add no points.
    if (IsSkipped(question, skipped)) continue;
    const CatalogQuestion& config = *catalog.Question(question.number);
    const int64_t idOsbVprasanje = ids.NewId("ID_OSB_VPRASANJE");
    db.Execute(
        "INSERT INTO OSB_VPRASANJE (ID_OSB_VPRASANJE, ID_VPRASALNIK, ID_VPRASANJA, NAZIV, "
        "ID_SKUPINE_FIN)\n"
        "VALUES (:ID_OSB_VPRASANJE, :ID_VPRASALNIK, :ID_VPRASANJA, :NAZIV, :ID_SKUPINE_FIN)",
        {{"ID_OSB_VPRASANJE", idOsbVprasanje},
         {"ID_VPRASALNIK", idVprasalnik},
         {"ID_VPRASANJA", question.number},
         {"NAZIV", question.text},
         {"ID_SKUPINE_FIN", GroupValue(config.group)}});
    const std::vector<StoredAnswer> rows = AnswerRows(question, config, catalog);
    for (const StoredAnswer& row : rows) {
      db.Execute(
          "INSERT INTO OSB_ODGOVORI (ID_OSB_ODGOVORI, ID_OSB_VPRASANJE, ID_ODGOVOR, TOCKE, NAZIV, "
          "ODGOVOR)\n"
          "VALUES (:ID_OSB_ODGOVORI, :ID_OSB_VPRASANJE, :ID_ODGOVOR, :TOCKE, :NAZIV, :ODGOVOR)",
          {{"ID_OSB_ODGOVORI", ids.NewId("ID_OSB_ODGOVORI")},
           {"ID_OSB_VPRASANJE", idOsbVprasanje},
           {"ID_ODGOVOR", row.optionId},
           {"TOCKE", row.tocke},
           {"NAZIV", row.naziv},
           {"ODGOVOR", row.odgovor}});
      // Open answers add 0 points, so the total comes only from chosen options of closed
      // questions.
      tocke += row.tocke;
      --unanswered;
    }
    // Only questions offering at least one option with the mark take part in that declaration.
    if (config.DeclarationOptions(catalog.options, "BP") > 0)
      bp.Add(ConfirmsDeclaration(rows, catalog, "BP"));
    if (config.DeclarationOptions(catalog.options, "INV") > 0)
      inv.Add(ConfirmsDeclaration(rows, catalog, "INV"));
    // Optional questions count as answered, as in the refusal rule.
    if (config.Scored(catalog.options) && !config.optional && !IsAnswered(question, config))
      scoredUnanswered = true;
  }

  const ReachedClass reached = ClassOfPoints(db, tocke, today);
  // A scored, non-optional question left unanswered forces the lowest class into the questionnaire
  // row; the class name passed to the client below is still the one the points reached.
  const int64_t idRazreda = scoredUnanswered ? kLowestClass : reached.id;
  const DateTime now = Clock::Now();
  Value validUntil;
  // A setting of zero or below leaves the validity date NULL; otherwise it is today plus that many
  // months.
  if (validityMonths > 0) validUntil = IncMonth(today, static_cast<int>(validityMonths));
  db.Execute(
      "INSERT INTO OSB_VPRASALNIK (ID_VPRASALNIK, SFOSB, NEOBV_ODGOVORI, TOCKE, ID_RAZREDA, DATUM, "
      "CAS, USER_VNOSA, BP, "
      "INV, POKLICIZOBRAZBA, DATVELJAVNOSTI)\n"
      "VALUES (:ID_VPRASALNIK, :SFOSB, :NEOBV_ODGOVORI, :TOCKE, :ID_RAZREDA, :DATUM, :CAS, "
      ":USER_VNOSA, :BP, :INV, "
      ":POKLICIZOBRAZBA, :DATVELJAVNOSTI)",
      {{"ID_VPRASALNIK", idVprasalnik},
       {"SFOSB", client->sfOsb},
       {"NEOBV_ODGOVORI", unanswered < 1 ? "N" : "D"},
       {"TOCKE", tocke},
       {"ID_RAZREDA", idRazreda},
       {"DATUM", today},
       {"CAS", now},
       {"USER_VNOSA", DM()->Usr},
       {"BP", bp.Flag()},
       {"INV", inv.Flag()},
       {"POKLICIZOBRAZBA", missingDeclaration ? "N" : "D"},
       {"DATVELJAVNOSTI", validUntil}});
  clients_->SetQuestionnaire(client->sfOsb, idVprasalnik, reached.naziv);

  std::vector<int64_t> suitableGroups;
  {
    // The suitable instrument groups are those configured for the class stored in the
    // questionnaire row, so a forced lowest class also decides the groups.
    data::db::Query q(db, "select * from profili_razredi_rezultat where id_razreda=:IDRAZREDA");
    q.Set("IDRAZREDA", idRazreda);
    q.Open();
    while (q.Next()) suitableGroups.push_back(q.Get("ID_SKUPINE_FIN").AsInt());
  }
  for (int64_t group : suitableGroups)
    db.Execute(
        "INSERT INTO OSB_VPRASALNIK_REZULTAT (ID_OVR_REZULTAT, ID_VPRASALNIK, ID_SKUPINE_FIN)\n"
        "VALUES (:ID_OVR_REZULTAT, :ID_VPRASALNIK, :ID_SKUPINE_FIN)",
        {{"ID_OVR_REZULTAT", ids.NewId("ID_OVR_REZULTAT")},
         {"ID_VPRASALNIK", idVprasalnik},
         {"ID_SKUPINE_FIN", group}});
  transaction.Commit();
  return idVprasalnik;
}

}  // namespace radod::domain::investor

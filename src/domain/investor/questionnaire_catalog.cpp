// Loading the configured questionnaire.
#include "domain/investor/questionnaire_catalog.h"

namespace radod::domain::investor {

// An open question is never scored; a closed one is scored when any of its options gives more than
// zero points. at() cannot miss here because a question's option list is built from the same
// options map.
bool CatalogQuestion::Scored(const std::map<int64_t, CatalogOption>& allOptions) const {
  if (open) return false;
  for (int64_t option : options)
    if (allOptions.at(option).tocke > 0) return true;
  return false;
}

// Counts the question's options whose mark equals the given one exactly; SaveProfil treats any
// count above zero as the question carrying that declaration.
int CatalogQuestion::DeclarationOptions(const std::map<int64_t, CatalogOption>& allOptions,
                                        const std::string& mark) const {
  int count = 0;
  for (int64_t option : options)
    if (allOptions.at(option).oznaka == mark) ++count;
  return count;
}

// Questions are read first so that each option can be appended to its question's list; options of
// a question that is not configured stay in the options map but belong to no question.
QuestionnaireCatalog QuestionnaireCatalog::Load(data::db::Connection& db, DateTime today) {
  QuestionnaireCatalog catalog;
  {
    data::db::Query q(
        db,
        "SELECT ID_VPRASANJA, ODPRTO_VPR, OPTIONAL, VEC_ODGOVOROV, DATUM_VELJAVE, ID_SKUPINE_FIN "
        "FROM PROFILI_VPRASANJA");
    q.Open();
    while (q.Next()) {
      CatalogQuestion question;
      question.id = q.Get(size_t{0}).AsInt();
      question.open = q.Get(size_t{1}).AsString() == "D";
      question.optional = q.Get(size_t{2}).AsString() == "D";
      question.severalAnswers = q.Get(size_t{3}).AsString() == "D";
      const data::Value validUntil = q.Get(size_t{4});
      // A question is in use when it has no validity date or one strictly after today; on the date
      // itself it is already out of use.
      question.inUse = validUntil.IsNull() || validUntil.AsDateTime() > today;
      question.group = q.Get(size_t{5}).AsInt();
      catalog.questions[question.id] = question;
    }
  }
  {
    // Every option with its points, marks and skip rule; by id, so a question's first text
    // option is its lowest.
    data::db::Query q(
        db,
        "SELECT ID_ODGOVOR, ID_VPRASANJA, TOCKE, NAZIV, TEKST_ODG, PRESKOCI_VPRASANJE, "
        "PRESKOCI_ID_VPRASANJE, OZNAKA FROM PROFILI_ODGOVORI ORDER BY ID_ODGOVOR");
    q.Open();
    while (q.Next()) {
      CatalogOption option;
      option.id = q.Get(size_t{0}).AsInt();
      option.question = q.Get(size_t{1}).AsInt();
      option.tocke = q.Get(size_t{2}).AsInt();
      option.naziv = q.Get(size_t{3}).AsString();
      option.takesText = q.Get(size_t{4}).AsString() == "D";
      option.skips = q.Get(size_t{5}).AsString() == "D";
      option.skippedQuestion = q.Get(size_t{6}).AsInt();
      option.oznaka = q.Get(size_t{7}).AsString();
      catalog.options[option.id] = option;
      // Options arrive in id order, so each question's option list is sorted by id.
      if (const auto it = catalog.questions.find(option.question); it != catalog.questions.end())
        it->second.options.push_back(option.id);
    }
  }
  {
    // The active instrument groups.
    data::db::Query q(db,
                      "select ID_SKUPINE_FIN,NAZIV from skupine_fin where AKT='D' order by NAZIV");
    q.Open();
    while (q.Next()) catalog.activeGroups.insert(q.Get(size_t{0}).AsInt());
  }
  return catalog;
}

// The returned pointer points into the catalog's map and stays valid only while the catalog lives;
// nullptr means the id is not configured.
const CatalogQuestion* QuestionnaireCatalog::Question(int64_t id) const {
  const auto it = questions.find(id);
  return it == questions.end() ? nullptr : &it->second;
}

// Same contract as Question: a pointer into the options map, or nullptr for an unknown option id.
const CatalogOption* QuestionnaireCatalog::Option(int64_t id) const {
  const auto it = options.find(id);
  return it == options.end() ? nullptr : &it->second;
}

}  // namespace radod::domain::investor

// The configured questions, answer options and active instrument groups that a filled
// questionnaire is checked and scored against.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "data/db/connection.h"

namespace radod::domain::investor {

struct CatalogOption {
  int64_t id = 0;
  int64_t question = 0;
  int64_t tocke = 0;
  std::string naziv;
  bool takesText = false;  // TEKST_ODG "D"
  bool skips = false;      // PRESKOCI_VPRASANJE "D"
  int64_t skippedQuestion = 0;
  std::string oznaka;
};

struct CatalogQuestion {
  int64_t id = 0;
  bool open = false;      // ODPRTO_VPR "D"
  bool optional = false;  // OPTIONAL "D"
  bool severalAnswers = false;
  bool inUse = false;            // DATUM_VELJAVE empty or later than today
  int64_t group = 0;             // ID_SKUPINE_FIN, 0 when none
  std::vector<int64_t> options;  // in id order
  // A closed question with an option worth points.
  bool Scored(const std::map<int64_t, CatalogOption>& allOptions) const;
  // How many of its options carry the declaration mark ("BP", "INV").
  int DeclarationOptions(const std::map<int64_t, CatalogOption>& allOptions,
                         const std::string& mark) const;
};

struct QuestionnaireCatalog {
  std::map<int64_t, CatalogQuestion> questions;
  std::map<int64_t, CatalogOption> options;
  std::set<int64_t> activeGroups;

  // Reads every question and option, with "in use" decided for the day.
  static QuestionnaireCatalog Load(data::db::Connection& db, DateTime today);
  const CatalogQuestion* Question(int64_t id) const;
  const CatalogOption* Option(int64_t id) const;
};

}  // namespace radod::domain::investor

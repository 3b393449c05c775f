// Remembered code-list name lookups.
#include "domain/codes/code_names.h"

namespace radod::domain::codes {

const std::string& CodeNames::Name(const std::string& list, const std::string& code) {
  // The key pairs list and code, so the same code in two lists is kept apart.
  auto key = std::make_pair(list, code);
  auto found = names_.find(key);
  // Repeated lookups are answered from the map, misses included. An unknown code is remembered as
  // empty and costs a single query.
  if (found != names_.end()) return found->second;
  std::string name;
  // An empty code is never queried and is remembered as an empty name.
  if (!code.empty()) {
    data::db::Query q(connection_, "SELECT NZV FROM SIF WHERE SSF = :SSF AND SIF = :SIF");
    q.Set("SSF", list).Set("SIF", code);
    q.Open();
    if (q.Next()) name = q.Get(size_t{0}).AsString();
  }
  // The returned reference points into the std::map. Its nodes do not move on insertion, so the
  // reference stays valid for the life of this CodeNames.
  return names_.emplace(std::move(key), std::move(name)).first->second;
}

}  // namespace radod::domain::codes

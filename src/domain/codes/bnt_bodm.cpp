// Tariff names from one read of BNT.
#include "domain/codes/bnt_bodm.h"

#include "data/db/connection.h"

namespace radod::domain::codes {

std::string TBNTBODM::GetBntNzv(int64_t sfBnt) {
  // The first call reads every tariff into names_. Later calls use only the map, so a tariff added
  // after that read stays unknown to this module.
  if (!names_) {
    names_.emplace();
    data::db::Query q(DM()->dbKiv(), "SELECT SfBnt, Nzv FROM BNT");
    q.Open();
    while (q.Next()) {
      // A null name is stored as empty, so a nameless tariff and a missing one both give the empty
      // string.
      const data::Value nzv = q.Get(size_t{1});
      (*names_)[q.Get(size_t{0}).AsInt()] = nzv.IsNull() ? std::string() : nzv.AsString();
    }
  }
  const auto it = names_->find(sfBnt);
  return it == names_->end() ? std::string() : it->second;
}

}  // namespace radod::domain::codes

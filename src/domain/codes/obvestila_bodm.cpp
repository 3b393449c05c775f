// Notices by code and the list of all notices.
#include "domain/codes/obvestila_bodm.h"

#include "domain/securities/derived_rows.h"

namespace radod::domain::codes {

std::string TOBVESTILABODM::GetNotice(const std::string& sif) {
  data::db::Query q(DM()->dbKiv(), "SELECT NAZIV FROM OBVESTILA WHERE SIF = :SIF");
  q.Set("SIF", sif);
  q.Open();
  // Only the first row's NAZIV is used; no row gives the empty string.
  return q.Next() ? q.Get(size_t{0}).AsString() : std::string();
}

std::string TOBVESTILABODM::GetNotices() {
  data::query::TDMQuery query(&DM()->dbKiv(), "qOBVESTILA");
  query.SetSQL("SELECT sif, naziv FROM obvestila");
  // No derived fields and no filling function are given, so the export carries only the selected
  // columns SIF and NAZIV.
  return ExportWithDerived(query, {}, {});
}

}  // namespace radod::domain::codes

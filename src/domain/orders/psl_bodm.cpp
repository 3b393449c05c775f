// Executions of an order with the broker names.
#include "domain/orders/psl_bodm.h"

#include "domain/codes/brk_bodm.h"
#include "domain/securities/derived_rows.h"

namespace radod::domain::orders {

std::string TPSLBODM::GetExecutions(int64_t idNrc) {
  // Order id 0 returns empty text without querying.
  if (idNrc == 0) return {};
  data::query::TDMQuery query(&DM()->dbKiv(), "qPSL");
  query.AddSQL("SELECT  PSL.*");
  query.AddSQL("FROM PSL");
  query.AddSQL("WHERE IdNrc = :IDNRC");
  query.AddSQL("ORDER BY Dan, Cas");
  query.SetParam("IDNRC", idNrc);
  codes::TBRKBODM brokers(DM());
  // SfBrkLKP is the single derived column, hence out[0]. A row with a null SFBRK keeps the default
  // value there.
  return ExportWithDerived(query, {TextField("SfBrkLKP", 80)},
                           [&](const SourceRow& row, std::vector<data::Value>& out) {
                             if (!row["SFBRK"].IsNull())
                               out[0] = brokers.BrokerName(row.Int("SFBRK"));
                           });
}

}  // namespace radod::domain::orders

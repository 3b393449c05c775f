// Until the holdings module is built, its operations answer the "not implemented" fault.
#include "common/errors.h"
#include "common/messages.h"
#include "domain/holdings/holdings_valuation.h"
#include "domain/holdings/right_holdings_entry.h"

namespace radod::domain::holdings {

void PostRightToHoldings(data::pool::TDM&, int64_t, bool, const std::string&, double,
                         std::optional<DateTime>) {
  throw RadodError(ec::NotImplemented, {"PostRightToHoldings"});
}

std::string GetByIdPogSfVPDanAsXMLDP(data::pool::TDM&, int64_t, const std::string&, bool,
                                     DateTime) {
  throw RadodError(ec::NotImplemented, {"GetByIdPogSfVPDanAsXMLDP"});
}

}  // namespace radod::domain::holdings

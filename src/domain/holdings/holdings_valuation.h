// The valuation of a contract's holdings on a day: every position at its latest price on its
// valuation market, bonds with accrued interest, cash in every currency, in the home currency.
#pragma once

#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "data/pool/tdm.h"

namespace radod::domain::holdings {

// Packet of the valued rows (empty text when there are none). instrumentCodes: the fiscal
// classes as a quoted comma-separated list such as 'P','G','B'; foreignCustodyOnly: only
// positions held at foreign custody accounts.
std::string GetByIdPogSfVPDanAsXMLDP(data::pool::TDM& dm, int64_t idPog,
                                     const std::string& instrumentCodes, bool foreignCustodyOnly,
                                     DateTime day);

}  // namespace radod::domain::holdings

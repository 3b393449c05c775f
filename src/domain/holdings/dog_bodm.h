// TDOGBODM, the holdings module: holding movements (DOG) of accepted rights of third parties
// and the valuation of a contract's holdings on a day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/date_time.h"
#include "data/bo/tbodm.h"

namespace radod::domain::holdings {

class TDOGBODM : public data::bo::TBODM {
 public:
  using data::bo::TBODM::TBODM;

  // One movement per security line of the register right the pending right refers to: a
  // pledge blocks the line's remaining quantity on the line's own movement (whose id the line
  // keeps in PTVP.IDDOG); a later release request reduces that movement to what stays pledged;
  // a deletion (or the release flag) books a release movement that frees what the line still
  // blocks. Runs in the caller's transaction (joined under a savepoint).
  void PostRightToHoldings(int64_t idNetPt, bool release, const std::string& user,
                           std::optional<DateTime> date);

  // The valued positions and cash of the contract on the day as a packet (empty text without
  // rows). Fails with "Manjka tecaj valute." when a needed exchange rate is missing.
  std::string GetByIdPogSfVPDanAsXMLDP(int64_t idPog, const std::string& instrumentCodes,
                                       bool foreignCustodyOnly, DateTime day);
  // The same rows as a data set.
  data::DataSet ValuedHoldings(int64_t idPog, const std::string& instrumentCodes,
                               bool foreignCustodyOnly, DateTime day);
};

}  // namespace radod::domain::holdings

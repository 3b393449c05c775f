// Values the order screen answers beside its sections: facts of the chosen security, the
// price of a takeover, the contract's depository client and the combined-category flag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/date_time.h"
#include "data/pool/tdm.h"

namespace radod::domain::orders {

struct SecurityFacts {
  std::string unit;      // short name of the price unit (code list "ENT"), the code without one
  std::string fundKind;  // SfVrsSkl of the fund data; empty for other securities
  std::string cfi;       // the CFI classification, trimmed
};

// The facts of the security; empty ones for security 0 or an unknown security.
SecurityFacts ReadSecurityFacts(data::pool::TDM& dm, int64_t sfVp);

// The latest price of the security on a market of type "P" on or before the day (the price of
// a takeover bid); nothing without one.
std::optional<double> TakeoverPrice(data::pool::TDM& dm, int64_t sfVp, DateTime day);

// SfOsbPog of the contract as text; empty for no or an unknown contract.
std::string ContractDepositoryClient(data::pool::TDM& dm, int64_t idPog);

// "D" when a category more specific than the client-wide one is in force for the client on the
// day: one of the contract, or one of an instrument class the CFI code belongs to; else "N".
std::string CombinedCategoryFlag(data::pool::TDM& dm, int64_t sfOsb, int64_t idPog,
                                 const std::string& cfi, DateTime day);

}  // namespace radod::domain::orders

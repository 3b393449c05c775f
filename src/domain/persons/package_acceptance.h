// What the head office applies to the contract when it accepts a package: the pending
// cash-account orders become accounts and the pending authorised persons become entries of
// the contract's person list, together or not at all.
#pragma once

#include <cstdint>

#include "data/pool/tdm.h"

namespace radod::domain::persons {

// Runs in the caller's transaction when one is open, else in one of its own. The package
// must exist and name its contract (the transfer's own failures otherwise).
void ApplyPackageAccountsAndPersons(data::pool::TDM& dm, int64_t idNetPaket);

}  // namespace radod::domain::persons

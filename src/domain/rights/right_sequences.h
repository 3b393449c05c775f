// The database sequences that give the rights module its new ids: a fixed list, so no text
// from outside ever names a sequence.
#pragma once

#include <cstdint>

#include "data/db/connection.h"

namespace radod::domain::rights {

enum class RightSequence {
  PendingRight,         // NETPT / IDNETPT
  PendingSecurity,      // NETPTVP / IDNETPTVP
  PendingBeneficiary,   // NETPTUPRDNS / IDNETPTUPRDNS, for beneficiaries and parties alike
  RegisterRight,        // PT / IDPT
  RegisterSecurity,     // PTVP / IDPTVP
  RegisterBeneficiary,  // PTUPR / IDPTUPR
  RegisterParty,        // PTUPRDNS / IDPTUPRDNS
};

// The next value of the sequence; ecErrorSequence when the database cannot give one.
int64_t NextSequenceValue(data::db::Connection& db, RightSequence sequence);

}  // namespace radod::domain::rights

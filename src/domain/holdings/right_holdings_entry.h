// The holdings entry of an accepted right of a third party: one holding movement (DOG) per
// security line of the register right, blocking or releasing the quantity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/date_time.h"
#include "data/pool/tdm.h"

namespace radod::domain::holdings {

// Posts the movements of the register right that the pending right refers to, on the caller's
// connection and in the caller's transaction. A pledge blocks each line's remaining quantity on
// the line's own movement (kept in PTVP.IDDOG); an accepted release request (a pending right of
// the release kind) reduces that movement to what stays pledged; a deletion request, or the
// release flag on any other request, books a release movement that frees what the line still
// blocks. user: the package creator (its broker code goes on the movements); date: the day of a
// release (the request's deletion day, else today, when empty). reserved is not used.
void PostRightToHoldings(data::pool::TDM& dm, int64_t idNetPt, bool release,
                         const std::string& user, double reserved, std::optional<DateTime> date);

}  // namespace radod::domain::holdings

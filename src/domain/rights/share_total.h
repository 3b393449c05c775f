// The share check of beneficiaries and parties, in decimal: shares are percentages with at
// most six decimals, added as whole millionths so that 0.2 + 83.9 + 15.9 is exactly 100.
#pragma once

#include <vector>

namespace radod::domain::rights {

// True when the new share is above 0 and the shares already held plus the new one are at
// most 100.
bool ShareFitsTotal(const std::vector<double>& held, double added);

}  // namespace radod::domain::rights

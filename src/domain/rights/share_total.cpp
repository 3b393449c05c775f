// Decimal share totals.
#include "domain/rights/share_total.h"

#include <cmath>
#include <cstdint>

namespace radod::domain::rights {
namespace {

constexpr double kMillionths = 1e6;

// Six decimals of a percentage become whole units, so 83.9 gives 83900000.
int64_t InMillionths(double share) { return std::llround(share * kMillionths); }

}  // namespace

bool ShareFitsTotal(const std::vector<double>& held, double added) {
  // NaN, infinity, and shares that round to zero or below (such as 0.0000004) never fit.
  if (!std::isfinite(added) || InMillionths(added) <= 0) return false;
  int64_t total = InMillionths(added);
  for (double share : held) total += InMillionths(share);
  // The sum is exact in integers: 200000 + 83900000 + 15900000 is exactly 100000000.
  return total <= InMillionths(100.0);
}

}  // namespace radod::domain::rights

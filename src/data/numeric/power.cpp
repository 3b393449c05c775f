// Powers through base-2 logarithms in extended precision.
#include "data/numeric/power.h"

#include <cmath>

#include "common/errors.h"

namespace radod::numeric {

double Power(double exponent, double base) {
  // The negated test also rejects a NaN base.
  if (!(base > 0)) throw RadodError(ec::PowerNonPositiveBase);
  // The argument order is exponent first: Power(2, 3) is 9.
  return static_cast<double>(
      std::exp2(static_cast<long double>(exponent) * std::log2(static_cast<long double>(base))));
}

double PowerOf10(double exponent) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Powers of ten up to 1e22 are exact doubles, and a negative exponent divides once, so only one
  // rounding step occurs.
  if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 22) {
    const int n = static_cast<int>(exponent);
    return n >= 0 ? kExact[n] : 1.0 / kExact[-n];
  }
  return static_cast<double>(std::exp2(static_cast<long double>(exponent) * std::log2(10.0L)));
}

}  // namespace radod::numeric

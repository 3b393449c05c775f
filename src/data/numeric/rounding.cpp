// Decimal-exact rounding to a step and to decimal places.
#include "data/numeric/rounding.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/numeric/decimal.h"

namespace radod::numeric {
namespace {

using Wide = unsigned __int128;

// The decimal's digits shifted left by `shift` places, when that fits 36 digits.
bool ToWide(const Decimal& d, int shift, Wide& out) {
  if (d.digits.size() + static_cast<size_t>(shift) > 36) return false;
  out = 0;
  for (const char c : d.digits) out = out * 10 + static_cast<unsigned>(c - '0');
  for (int i = 0; i < shift; ++i) out *= 10;
  return true;
}

std::string WideText(Wide v) {
  std::string s;
  do {
    s.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v > 0);
  std::reverse(s.begin(), s.end());
  return s;
}

// Values too far apart in magnitude for exact arithmetic: the quotient in extended precision.
double RoundToMultipleExtended(double step, double value) {
  const long double q = static_cast<long double>(value) / step;
  const long double whole = std::trunc(q);
  const long double fraction = q - whole;
  const long double adjust = fraction > 0.5L ? 1 : fraction < -0.5L ? -1 : 0;
  return static_cast<double>(step * (whole + adjust));
}

}  // namespace

double RoundToMultiple(double step, double value) {
  if (step == 0) return value;
  if (!std::isfinite(step) || !std::isfinite(value)) return RoundToMultipleExtended(step, value);
  if (value == 0) return 0;
  const Decimal v = ToDecimal(value);
  const Decimal s = ToDecimal(std::fabs(step));
  const int exponent = std::min(v.exponent, s.exponent);
  Wide vw = 0, sw = 0;
  if (!ToWide(v, v.exponent - exponent, vw) || !ToWide(s, s.exponent - exponent, sw))
    return RoundToMultipleExtended(step, value);
  Wide count = vw / sw;
  if (2 * (vw % sw) > sw) ++count;  // an exact half stays toward zero
  if (count == 0) return 0;
  return ToDouble(Decimal{v.negative, WideText(count * sw), exponent});
}

double RoundTo(double value, int digit) {
  if (!std::isfinite(value) || value == 0) return value;
  return ToDouble(RoundDecimal(ToDecimal(value), -digit, HalfRounding::ToEven));
}

}  // namespace radod::numeric

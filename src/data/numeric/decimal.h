// Exact decimal forms of floating-point values: a double is taken as the shortest decimal
// text that reads back as the same double (0.45 is 45 × 10^-2, not the nearest binary
// fraction), so that rounding to decimals and steps works on the number a person meant.
#pragma once

#include <string>

namespace radod::numeric {

// value = (negative ? -1 : 1) × digits × 10^exponent; digits has no leading zeros ("" is 0).
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

enum class HalfRounding { AwayFromZero, TowardZero, ToEven };

// The shortest decimal form of a finite double.
Decimal ToDecimal(double value);
// The double nearest to the decimal.
double ToDouble(const Decimal& value);
// Plain decimal text with "." as the decimal point and no exponent (1234.5, -0.001, 0).
std::string ToPlainText(const Decimal& value);
// Rounds to the given number of decimal places (negative: tens, hundreds ...).
Decimal RoundDecimal(Decimal value, int decimals, HalfRounding half);

}  // namespace radod::numeric

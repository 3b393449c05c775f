// Powers as the euro changeover and the decimal steps of amounts use them.
#pragma once

namespace radod::numeric {

// base raised to the exponent, as 2^(exponent × log2 base) in extended precision; a base of 0
// or below fails with ecPowerNonPositiveBase.
double Power(double exponent, double base);

// 10 raised to the exponent; whole exponents up to ±22 are exact (so 1 ÷ PowerOf10(2) is the
// double nearest 0.01).
double PowerOf10(double exponent);

}  // namespace radod::numeric

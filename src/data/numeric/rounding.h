// Rounding of amounts: to a multiple of a step with exact halves toward zero, and to decimal
// places with halves to even. Both work on the decimal value a double stands for (its shortest
// decimal text), so 2.675 is an exact half and 0.1 × 3 is 0.3.
#pragma once

namespace radod::numeric {

// The nearest multiple of the step; an exact half step rounds toward zero. A step of 0 gives
// the value unchanged.
double RoundToMultiple(double step, double value);

// Rounded to the power of ten 10^digit (digit -2: two decimals); an exact half goes to the
// even neighbour.
double RoundTo(double value, int digit);

}  // namespace radod::numeric

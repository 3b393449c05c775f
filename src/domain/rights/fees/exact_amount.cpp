// Exact decimal amounts of the fee calculation.
#include "domain/rights/fees/exact_amount.h"

#include <algorithm>

#include "common/errors.h"
#include "data/numeric/decimal.h"

namespace radod::domain::rights::fees {
namespace {

// The largest scale an amount may carry; a sum, product or shift that would need more decimals
// fails with ecInternalError.
constexpr int kMaxScale = 30;
// The bound on the units is 10^18 × 10^18 = 10^36, below the range of __int128, so adding two
// checked values or multiplying by 10 cannot wrap before Checked sees the result.
constexpr __int128 kLimit = static_cast<__int128>(1000000000000000000LL) * 1000000000000000000LL;

[[noreturn]] void OutOfRange() { throw RadodError(ec::InternalError); }

__int128 Checked(__int128 v) {
  if (v > kLimit || v < -kLimit) OutOfRange();
  return v;
}

__int128 TimesPowerOf10(__int128 v, int places) {
  for (int i = 0; i < places; ++i) v = Checked(v * 10);
  return v;
}

}  // namespace

// For 1.22 the decimal is digits "122" with exponent -2, giving 122 units at scale 2; for an
// exponent of 3 the units are multiplied by 1000 and the scale stays 0.
ExactAmount ExactAmount::Of(double value) {
  const numeric::Decimal d = numeric::ToDecimal(value);
  __int128 units = 0;
  // Each digit is folded in through Checked, so more than about 36 digits fails rather than
  // wrapping.
  for (const char c : d.digits) units = Checked(units * 10 + (c - '0'));
  if (d.negative) units = -units;
  if (d.exponent >= 0) return ExactAmount(TimesPowerOf10(units, d.exponent), 0);
  if (-d.exponent > kMaxScale) OutOfRange();
  return ExactAmount(units, -d.exponent);
}

// The units are turned back into a digit list with exponent -scale; for zero the list stays empty.
double ExactAmount::ToDouble() const {
  numeric::Decimal d;
  __int128 v = units_;
  if (v < 0) d.negative = true, v = -v;
  while (v > 0) {
    d.digits.insert(d.digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  d.exponent = -scale_;
  return numeric::ToDouble(d);
}

// Only raises the scale: with a target below scale_ the loop does not run and the units come back
// unchanged.
__int128 ExactAmount::UnitsAt(int scale) const { return TimesPowerOf10(units_, scale - scale_); }

ExactAmount ExactAmount::Normalised() const {
  ExactAmount n = *this;
  while (n.scale_ > 0 && n.units_ % 10 == 0) n.units_ /= 10, --n.scale_;
  if (n.units_ == 0) n.scale_ = 0;
  return n;
}

// Both sides are brought to the larger scale first, so 1.5 + 0.25 adds 150 and 25 at scale 2 and
// gives 1.75.
ExactAmount operator+(const ExactAmount& a, const ExactAmount& b) {
  const int scale = std::max(a.scale_, b.scale_);
  return ExactAmount(Checked(a.UnitsAt(scale) + b.UnitsAt(scale)), scale).Normalised();
}

ExactAmount operator-(const ExactAmount& a, const ExactAmount& b) {
  const int scale = std::max(a.scale_, b.scale_);
  return ExactAmount(Checked(a.UnitsAt(scale) - b.UnitsAt(scale)), scale).Normalised();
}

ExactAmount operator*(const ExactAmount& a, const ExactAmount& b) {
  const ExactAmount x = a.Normalised(), y = b.Normalised();
  // Checks that |x| ≤ kLimit / |y| before multiplying; normalising first drops trailing zeros, so
  // 1.50 × 2.0 multiplies 15 by 2 and not 150 by 20.
  if (x.units_ != 0 && y.units_ != 0 &&
      (x.units_ > kLimit / (y.units_ < 0 ? -y.units_ : y.units_) ||
       x.units_ < -kLimit / (y.units_ < 0 ? -y.units_ : y.units_)))
    OutOfRange();
  if (x.scale_ + y.scale_ > kMaxScale) OutOfRange();
  return ExactAmount(x.units_ * y.units_, x.scale_ + y.scale_).Normalised();
}

ExactAmount ExactAmount::Shifted(int places) const {
  // A non-positive count multiplies the units; a positive one only raises the scale, so 7.5
  // shifted by 2 becomes 75 units at scale 3, that is 0.075.
  if (places <= 0) return ExactAmount(TimesPowerOf10(units_, -places), scale_).Normalised();
  if (scale_ + places > kMaxScale) OutOfRange();
  return ExactAmount(units_, scale_ + places).Normalised();
}

// Compares at the larger scale, so 1.50 and 1.5 are equal.
int Compare(const ExactAmount& a, const ExactAmount& b) {
  const int scale = std::max(a.scale_, b.scale_);
  const __int128 x = a.UnitsAt(scale), y = b.UnitsAt(scale);
  return x < y ? -1 : x > y ? 1 : 0;
}

ExactAmount ExactAmount::RoundQuotientToMultiple(const ExactAmount& numerator,
                                                 const ExactAmount& denominator,
                                                 const ExactAmount& step) {
  // numerator ÷ (denominator × step) = count of steps; both sides brought to whole units.
  const ExactAmount absStep(step.units_ < 0 ? -step.units_ : step.units_, step.scale_);
  const ExactAmount divisor = denominator * absStep;
  if (divisor.IsZero()) OutOfRange();
  const int scale = std::max(numerator.scale_, divisor.scale_);
  // At one scale n / d equals numerator ÷ (denominator × step), the count of steps.
  __int128 n = numerator.UnitsAt(scale), d = divisor.UnitsAt(scale);
  const bool negative = (n < 0) != (d < 0);
  if (n < 0) n = -n;
  if (d < 0) d = -d;
  __int128 count = n / d;
  // 12.505 to a cent: n = 12505, d = 10, count 1250, remainder 5; 2 × 5 is not above 10, so the
  // result stays 12.50.
  if (2 * (n % d) > d) ++count;  // an exact half stays toward zero
  // The count of steps times the step gives the amount, so its scale is the step's.
  return ExactAmount(negative ? -count : count, 0) * absStep;
}

}  // namespace radod::domain::rights::fees

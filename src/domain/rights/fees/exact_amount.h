// Money amounts of the fee calculation held as exact decimals (a whole number of units of a
// power of ten), so that sums, products and the rounding of a quotient to a step never meet
// binary fractions: 1.22 × 10.25 is exactly 12.505 and rounds as an exact half.
#pragma once

#include <cstdint>

namespace radod::domain::rights::fees {

class ExactAmount {
 public:
  ExactAmount() = default;
  // The decimal a double stands for (its shortest text: 0.1 is one tenth). Values beyond about
  // 30 significant digits after alignment fail with ecInternalError.
  static ExactAmount Of(double value);
  static ExactAmount Whole(int64_t value) { return ExactAmount(value, 0); }

  double ToDouble() const;
  bool IsZero() const { return units_ == 0; }

  friend ExactAmount operator+(const ExactAmount& a, const ExactAmount& b);
  friend ExactAmount operator-(const ExactAmount& a, const ExactAmount& b);
  friend ExactAmount operator*(const ExactAmount& a, const ExactAmount& b);
  // The value divided by 10^places (a percentage: places 2).
  ExactAmount Shifted(int places) const;
  friend int Compare(const ExactAmount& a, const ExactAmount& b);
  friend bool operator<(const ExactAmount& a, const ExactAmount& b) { return Compare(a, b) < 0; }
  friend bool operator>(const ExactAmount& a, const ExactAmount& b) { return Compare(a, b) > 0; }
  friend bool operator==(const ExactAmount& a, const ExactAmount& b) { return Compare(a, b) == 0; }

  // The multiple of the step nearest to numerator ÷ denominator; an exact half step goes toward
  // zero (the rounding of amounts to a step). A denominator or step of 0 fails with
  // ecInternalError.
  static ExactAmount RoundQuotientToMultiple(const ExactAmount& numerator,
                                             const ExactAmount& denominator,
                                             const ExactAmount& step);
  // The value rounded to the nearest multiple of the step, halves toward zero.
  ExactAmount RoundedToMultiple(const ExactAmount& step) const {
    return RoundQuotientToMultiple(*this, Whole(1), step);
  }

 private:
  ExactAmount(__int128 units, int scale) : units_(units), scale_(scale) {}
  // The value in units of 10^-scale (scale not below the current one).
  __int128 UnitsAt(int scale) const;
  ExactAmount Normalised() const;

  __int128 units_ = 0;
  int scale_ = 0;  // decimals: the value is units_ × 10^-scale_
};

}  // namespace radod::domain::rights::fees

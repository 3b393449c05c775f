// Day counts of years, months, quarters and half-years.
#include "data/numeric/calendar_counts.h"

namespace radod::numeric {
namespace {

// February is 28 here; the leap day is added separately by each count.
constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int SumOfMonths(int first, int last) {
  int days = 0;
  for (int m = first; m <= last; ++m) days += kMonthDays[m - 1];
  return days;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0; }

int DaysInYear(DateTime date) { return IsLeapYear(date.Parts().year) ? 366 : 365; }

int DaysInMonth(DateTime date) {
  const DateParts p = date.Parts();
  return p.month == 2 && IsLeapYear(p.year) ? 29 : kMonthDays[p.month - 1];
}

int DaysInQuarter(DateTime date) {
  const DateParts p = date.Parts();
  // The first month of the quarter: May gives (4 / 3) × 3 + 1 = 4, April, so April to June sums to
  // 91.
  const int first = (p.month - 1) / 3 * 3 + 1;
  // Only the first quarter holds February, so only it gets the leap day.
  return SumOfMonths(first, first + 2) + (first == 1 && IsLeapYear(p.year) ? 1 : 0);
}

int DaysInHalfYear(DateTime date) {
  const DateParts p = date.Parts();
  // 31+28+31+30+31+30 = 181, or 182 with the leap day.
  if (p.month <= 6) return SumOfMonths(1, 6) + (IsLeapYear(p.year) ? 1 : 0);
  return SumOfMonths(7, 12);
}

}  // namespace radod::numeric

// Day counts and interest factors of the day-count bases.
#include "domain/holdings/interest_periods.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/errors.h"
#include "data/numeric/calendar_counts.h"

namespace radod::domain::holdings {
namespace {

// Gregorian rule: years divisible by 400 are leap years, while other century years are not.
bool GregorianLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int GregorianDaysInYear(int year) { return GregorianLeap(year) ? 366 : 365; }

// An unlisted basis fails under the EObresti name, which the holdings valuation lets through
// instead of skipping the row.
[[noreturn]] void Unsupported(int basis) {
  throw RadodError("EObresti",
                   "Izracun obresti podanih na  " + std::to_string(basis) + " mesecev ni podprt !");
}

int64_t DayNumber(DateTime date) { return date.DaysSinceEpoch(); }

}  // namespace

DateTime PeriodStart(int basis, DateTime date) {
  const DateParts p = date.Parts();
  switch (basis) {
    case 1:
      return DateTime::FromDate(p.year, p.month, 1);
    case 3:
      // Quarter start example: month 8 gives (7/3)·3+1 = 7, so the quarter starts on the first of
      // month 7.
      return DateTime::FromDate(p.year, (p.month - 1) / 3 * 3 + 1, 1);
    case 6:
      return DateTime::FromDate(p.year, p.month <= 6 ? 1 : 7, 1);
    case 12:
    case 100:
    case 200:
    case 360:
    case 365:
      return DateTime::FromDate(p.year, 1, 1);
    default:
      Unsupported(basis);
  }
}

int DaysInPeriod(int basis, DateTime date) {
  const DateParts p = date.Parts();
  switch (basis) {
    case 1:
      return (p.month == 2 && GregorianLeap(p.year)) ? 29 : radod::DaysInMonth(p.year, p.month);
    case 3:
      return numeric::DaysInQuarter(date);
    case 6:
      return numeric::DaysInHalfYear(date);
    case 12:
      // After February, the year runs from the first of this month to the same first a year later,
      // so it includes the next February. Starting in March of the year before a leap year gives
      // 366.
      return p.month <= 2 ? GregorianDaysInYear(p.year)
                          : static_cast<int>(DayNumber(DateTime::FromDate(p.year + 1, p.month, 1)) -
                                             DayNumber(DateTime::FromDate(p.year, p.month, 1)));
    case 100:
    case 360:
      return 360;
    case 200:
    case 365:
      return 365;
    default:
      Unsupported(basis);
  }
}

// Days above 30 count as 30, and both end days are included. For example, the 31st of month 1 to
// the 28th of month 2 gives (2−1)·30 + 28 − 30 + 1 = 29.
int Days30(DateTime to, DateTime from) {
  DateParts t = to.Parts(), f = from.Parts();
  t.day = std::min(t.day, 30);
  f.day = std::min(f.day, 30);
  return (t.year - f.year) * 360 + (t.month - f.month) * 30 + t.day - f.day + 1;
}

long double SimpleFactor(int basis, DateTime to, DateTime from, long double rate) {
  const long double days = (basis == 360 || basis == 365)
                               ? Days30(to, from)
                               : static_cast<long double>(DayNumber(to) + 1 - DayNumber(from));
  return rate / 100 * days / DaysInPeriod(basis, from);
}

long double CompoundFactor(int basis, DateTime to, DateTime from, long double rate) {
  long double t = 0;
  DateTime h = PeriodStart(basis, from);
  // Walks the basis periods from the one holding `from`, adding each period's covered days over
  // its length, so t counts periods. The 30-day bases add the whole span once and stop.
  while (h <= to) {
    const int l = DaysInPeriod(basis, h);
    if (basis == 360 || basis == 365) {
      t += static_cast<long double>(Days30(to, from)) / l;
      break;
    }
    const DateTime e = std::min(h.AddDays(l - 1), to);
    const DateTime s = std::max(from, h);
    t += static_cast<long double>(DayNumber(e) + 1 - DayNumber(s)) / l;
    h = e.AddDays(1);
  }
  // Exactly one period returns the rate itself. Otherwise the result is (1 + r)^t − 1: for
  // example, 6% over 2 periods gives 0.1236.
  if (t == 1) return rate / 100;
  return std::exp2(t * std::log2(1 + rate / 100)) - 1;
}

}  // namespace radod::domain::holdings

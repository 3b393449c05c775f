// Whole-month steps on calendar dates.
#include "domain/investor/month_arithmetic.h"

#include <algorithm>

namespace radod::domain::investor {

// Counts months from year 0 as a single index, so the year carries in either direction. Day 31 of
// August plus 6 lands in February and is capped to its last day.
DateTime IncMonth(DateTime value, int months) {
  DateParts parts = value.Parts();
  const int monthIndex = parts.year * 12 + (parts.month - 1) + months;
  parts.year = monthIndex / 12;
  parts.month = monthIndex % 12 + 1;
  parts.day = std::min(parts.day, DaysInMonth(parts.year, parts.month));
  return DateTime::FromParts(parts);
}

}  // namespace radod::domain::investor

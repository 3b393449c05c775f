// Day counts and interest factors of a coupon's day-count basis (1, 3, 6, 12 months; 100, 200:
// actual days over 360 or 365; 360, 365: 30-day months), used for the accrued interest of a
// security on a day.
#pragma once

#include "common/date_time.h"

namespace radod::domain::holdings {

DateTime PeriodStart(int basis, DateTime date);
int DaysInPeriod(int basis, DateTime date);
// Days from `from` to `to` with 30-day months, both end days counted.
int Days30(DateTime to, DateTime from);
// Simple interest factor of the rate in percent over the days from `from` to `to`.
long double SimpleFactor(int basis, DateTime to, DateTime from, long double rate);
// Compound interest factor over the basis periods from `from` to `to`.
long double CompoundFactor(int basis, DateTime to, DateTime from, long double rate);

}  // namespace radod::domain::holdings

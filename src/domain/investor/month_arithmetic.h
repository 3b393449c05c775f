// Whole-month steps on calendar dates, as validity periods count them.
#pragma once

#include "common/date_time.h"

namespace radod::domain::investor {

// The date the given number of months later (earlier when negative), at the same time of day;
// a day that the target month lacks becomes that month's last day (31.08. + 6 months gives
// the end of February).
DateTime IncMonth(DateTime value, int months);

}  // namespace radod::domain::investor

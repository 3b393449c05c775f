// Day counts of calendar periods for interest periods. Leap years are the years divisible by 4
// (no century rule), as the interest conventions count them.
#pragma once

#include "common/date_time.h"

namespace radod::numeric {

bool IsLeapYear(int year);
int DaysInYear(DateTime date);
int DaysInMonth(DateTime date);
// 90 or 91, 91, 92, 92 for the four quarters.
int DaysInQuarter(DateTime date);
// 181 or 182 for January to June, 184 for July to December.
int DaysInHalfYear(DateTime date);

}  // namespace radod::numeric

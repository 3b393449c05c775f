// The one clock of the process: every "now" and "today" of the system comes from here, so
// that tests can set the time.
#pragma once

#include <optional>

#include "common/date_time.h"

namespace radod {

class Clock {
 public:
  // Local date and time now, or the time a test has set.
  static DateTime Now();
  static DateTime Today() { return Now().DateOnly(); }
  // Fixes "now" to the given time; an empty value returns to the real clock.
  static void SetForTest(std::optional<DateTime> fixed);
};

}  // namespace radod

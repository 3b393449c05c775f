// The database server's current time with milliseconds, as the packages and orders stamp
// their creation and send times.
#pragma once

#include "common/date_time.h"
#include "data/db/connection.h"

namespace radod::domain::orders {

struct DatabaseTime {
  DateTime full;     // with milliseconds
  DateTime seconds;  // truncated to whole seconds
  int millis = 0;    // 0..999
};

// Runs the server-time query through the dialect layer and splits its answer.
DatabaseTime DatabaseTimeWithMillis(data::db::Connection& connection);

}  // namespace radod::domain::orders

// The one statement of a session check: reads and refreshes a valid session row at once
// (UPDATE ... RETURNING), with relaxed durability for that write alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "data/db/connection.h"

namespace radod::security {

struct TouchedSession {
  std::string usr;
  std::string sfApp;
};

// Sets TID of the SES row keyed storedKey to now when the row exists and its TID lies no
// more than timeoutMinutes before now; answers the row's user and application, or nothing
// when there is no such row (unknown or expired).
//
// Outside a transaction the touch commits on its own without waiting for the disk: losing
// the last touches in a power cut only shortens those sessions. Inside a caller's
// transaction it is part of that transaction and takes its durability.
std::optional<TouchedSession> TouchSession(data::db::Connection& connection,
                                           std::string_view storedKey, DateTime now,
                                           int timeoutMinutes);

// How many session rows are valid at now.
int64_t CountOpenSessions(data::db::Connection& connection, DateTime now, int timeoutMinutes);

}  // namespace radod::security

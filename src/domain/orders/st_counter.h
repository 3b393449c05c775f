// The numbering counters of table ST (counter type, book): the next order-book number and the
// like, raised by a conditional update that one of several concurrent callers wins.
#pragma once

#include <cstdint>
#include <string>

#include "data/db/connection.h"

namespace radod::domain::orders {

// The next value of the counter. Type "N" with an empty book raises ecWarningSfKngGetNewSt;
// an empty book otherwise stands for "?" (every book). A counter without a row raises
// ecCounterRowMissing; a counter that stays contended through every attempt raises
// ecCounterContention. Runs in the connection's transaction, if any.
int64_t GetNewSt(data::db::Connection& connection, const std::string& sfSt,
                 const std::string& sfKng);

}  // namespace radod::domain::orders

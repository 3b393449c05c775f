// The business kinds of a user: the characters of USR.LimSfDjv, then those of the user's
// groups not yet present, joined with ",".
#pragma once

#include <string>
#include <string_view>

#include "data/db/connection.h"

namespace radod::security {

// An empty LimSfDjv of the user gives an empty list and the groups are not consulted.
std::string GetBusinessKinds(data::db::Connection& connection, std::string_view user);

}  // namespace radod::security

// The computer name this server writes into batch lock rows: the host name, at most 20
// characters (the width of KIVLCK.COMPUTER).
#pragma once

#include <string>

namespace radod::data::ids {

std::string ComputerName();

}  // namespace radod::data::ids

// The computer name of the server machine, as the action log stores it with its entries.
#pragma once

#include <string>

namespace radod::security {

// The host name of this machine; empty when the system cannot tell it.
std::string ComputerName();

}  // namespace radod::security

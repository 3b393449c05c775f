// The computer name of the server machine (its host name), as sessions, the action log and
// the batch locks store it.
#pragma once

#include <cstddef>
#include <string>

namespace radod {

// The host name, cut to maxCharacters whole UTF-8 characters; empty when the system cannot
// tell it.
std::string ComputerName(size_t maxCharacters = std::string::npos);

}  // namespace radod

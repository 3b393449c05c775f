// The host name through the operating system.
#include "security/actionlog/computer_name.h"

#include <unistd.h>

#include <array>

namespace radod::security {

std::string ComputerName() {
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return std::string(name.data());
}

}  // namespace radod::security

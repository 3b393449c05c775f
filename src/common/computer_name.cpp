// The host name through the operating system.
#include "common/computer_name.h"

#include <unistd.h>

#include <array>

namespace radod {

std::string ComputerName(size_t maxCharacters) {
  std::array<char, 256> buffer{};
  // Passing one byte less than the buffer leaves its last byte zero, so the string below is
  // terminated even when the name is cut short.
  if (gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
  const std::string host(buffer.data());
  size_t characters = 0, end = 0;
  // Each pass steps over one lead byte and then its continuation bytes (10xxxxxx); for "čx" with
  // maxCharacters 1, end stops after the two bytes of "č".
  while (end < host.size() && characters < maxCharacters) {
    ++end;
    while (end < host.size() && (static_cast<unsigned char>(host[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  return host.substr(0, end);
}

}  // namespace radod

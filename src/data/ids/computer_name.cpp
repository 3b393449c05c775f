// The host name, cut to 20 characters (whole UTF-8 characters).
#include "data/ids/computer_name.h"

#include <unistd.h>

#include <array>

namespace radod::data::ids {
namespace {

constexpr size_t kMaxCharacters = 20;

}  // namespace

std::string ComputerName() {
  std::array<char, 256> buffer{};
  // Offering one byte less than the zero-filled buffer keeps the name terminated even when it is
  // cut. A failing call gives an empty name.
  if (gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
  const std::string host(buffer.data());
  size_t characters = 0, end = 0;
  while (end < host.size() && characters < kMaxCharacters) {
    // Each pass takes a lead byte together with its 10xxxxxx continuation bytes, so a character is
    // never split.
    ++end;
    while (end < host.size() && (static_cast<unsigned char>(host[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  return host.substr(0, end);
}

}  // namespace radod::data::ids

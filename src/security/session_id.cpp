// Random session identifiers (libsodium's generator), their stored hash and cookie parsing.
#include "security/session_id.h"

#include <sodium.h>

#include <stdexcept>

#include "common/text.h"

namespace radod::security {

std::string NewSessionId() {
  // sodium_init runs once per process through the static initialiser; a negative result stays
  // stored, so every later call raises as well.
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("libsodium cannot be initialised");
  unsigned char guid[16];
  randombytes_buf(guid, sizeof guid);
  // Forcing these bits makes the 16 random bytes a valid version-4 GUID, which leaves 122 random
  // bits.
  guid[6] = static_cast<unsigned char>((guid[6] & 0x0F) | 0x40);  // version 4 (random)
  guid[8] = static_cast<unsigned char>((guid[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string sid;
  sid.reserve(32);
  // Each byte gives two characters, high nibble first, so 16 bytes give 32 characters.
  for (unsigned char b : guid) {
    sid += kHex[b >> 4];
    sid += kHex[b & 0x0F];
  }
  return sid;
}

std::string StoredSessionKey(std::string_view sid) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(sid.data()), sid.size());
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string key;
  key.reserve(2 * sizeof digest);
  for (unsigned char b : digest) {
    key += kHex[b >> 4];
    key += kHex[b & 0x0F];
  }
  return key;
}

std::string SidFromCookie(std::string_view cookie) {
  while (!cookie.empty()) {
    const size_t end = cookie.find('\n');
    std::string_view line = cookie.substr(0, end);
    // The last line may lack a newline; the empty view that follows ends the loop.
    cookie = end == std::string_view::npos ? std::string_view() : cookie.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t eq = line.find('=');
    // Only the text before the first '=' is the name; the value keeps any later '=' and is
    // returned even when it is empty.
    if (eq != std::string_view::npos && IEquals(line.substr(0, eq), "SID")) return std::string(line.substr(eq + 1));
  }
  return {};
}

}  // namespace radod::security

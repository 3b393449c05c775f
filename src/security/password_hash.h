// Stored passwords: Argon2id hashes (libsodium). A password that compares without regard to
// letter case is hashed in its folded form and the stored text says so ("{U}" in front).
// Values still in the old Base64 form are recognised so that they can be checked once and
// replaced by a hash.
#pragma once

#include <string>
#include <string_view>

namespace radod::security {

struct PasswordCheck {
  bool matches = false;
  bool needsRehash = false;  // an old Base64 value, or a hash made under the other case rule
};

// The stored form of a password. caseSensitive is the GSLCASESENS rule.
std::string HashPassword(std::string_view password, bool caseSensitive);

// Compares a password with its stored form. A stored Base64 value that does not decode raises
// ecErrorDecodePassword with the decoder's message.
PasswordCheck VerifyPassword(std::string_view stored, std::string_view password, bool caseSensitive);

bool IsPasswordHash(std::string_view stored);

}  // namespace radod::security

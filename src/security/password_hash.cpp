// Argon2id password hashes with libsodium, and the one-time check of old Base64 values.
#include "security/password_hash.h"

#include <sodium.h>

#include <stdexcept>

#include "common/errors.h"
#include "data/db/cp1250.h"
#include "datapacket/packet_format.h"
#include "security/password_policy.h"

namespace radod::security {
namespace {

// The mark in front of a hash made from the folded password; IsPasswordHash and VerifyPassword
// strip it before looking for the Argon2id prefix.
constexpr std::string_view kFoldedMark = "{U}";
constexpr std::string_view kArgonPrefix = "$argon2id$";

// The static is set once per process, so sodium_init runs only once; a failed start stays negative
// and every later hash or check throws again.
void InitSodium() {
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("libsodium cannot be initialised");
}

bool VerifyHash(std::string_view hash, std::string_view password) {
  const std::string text(hash);  // libsodium wants a terminated string
  return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

}  // namespace

bool IsPasswordHash(std::string_view stored) {
  if (stored.starts_with(kFoldedMark)) stored.remove_prefix(kFoldedMark.size());
  return stored.starts_with(kArgonPrefix);
}

std::string HashPassword(std::string_view password, bool caseSensitive) {
  InitSodium();
  const std::string input = caseSensitive ? std::string(password) : FoldPasswordCase(password);
  char hash[crypto_pwhash_STRBYTES];
  // The interactive limits and Argon2id are fixed here, and VerifyPassword asks needs_rehash
  // against the same limits, so a hash made with other limits is reported for rehashing.
  if (crypto_pwhash_str_alg(hash, input.data(), input.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return caseSensitive ? std::string(hash) : std::string(kFoldedMark) + hash;
}

PasswordCheck VerifyPassword(std::string_view stored, std::string_view password, bool caseSensitive) {
  InitSodium();
  if (IsPasswordHash(stored)) {
    const bool folded = stored.starts_with(kFoldedMark);
    if (folded) stored.remove_prefix(kFoldedMark.size());
    // A folded hash can only be checked in folded form, whatever the rule is now.
    const bool matches = VerifyHash(stored, folded ? FoldPasswordCase(password) : std::string(password));
    // needsRehash is set only on a match: when the stored form and the current rule differ (a
    // folded hash while case-sensitive, a plain hash while not), or when libsodium reports other
    // parameters.
    return {matches, matches && (folded == caseSensitive || crypto_pwhash_str_needs_rehash(
                                                                std::string(stored).c_str(),
                                                                crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                                crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)};
  }
  // Anything without the hash prefix is taken as the old form: Base64 bytes in the stored code
  // page, converted to UTF-8 before comparing.
  const auto bytes = datapacket::Base64Decode(stored);
  if (!bytes) throw RadodError(ec::ErrorDecodePassword, {"Invalid Base64 text"});
  const std::string old = data::db::Cp1250ToUtf8(*bytes);
  const bool matches = caseSensitive ? old == password : FoldPasswordCase(old) == FoldPasswordCase(password);
  return {matches, matches};
}

}  // namespace radod::security

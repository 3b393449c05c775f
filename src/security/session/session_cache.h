// Per-process caches of the session check: a user's identity (organisation and business
// kinds) and the login-only settings, each kept per database for a short, bounded time, so
// that a checked call does not read them again on every call.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/db/connection.h"

namespace radod::security {

struct UserIdentity {
  bool found = false;  // the user has a USR row
  int64_t sfOrg = 0;
  std::string poslDjv;
};

struct LoginSettings {
  bool rcn4443 = false;
  bool xetraT7_80 = false;
  int64_t osbDokStDni = 0;
};

// How long an entry is used before it is read again: a change made by another server
// process on the same database is seen within this time.
inline constexpr std::chrono::milliseconds kSessionCacheLifetime{5000};

// The identity of user on the connection's database: the cached one while it is fresh,
// otherwise load() (run outside the cache's lock) and remember it.
UserIdentity CachedUserIdentity(const data::db::Connection& connection, const std::string& user,
                                const std::function<UserIdentity()>& load);
void StoreUserIdentity(const data::db::Connection& connection, const std::string& user,
                       UserIdentity identity);
// Forgets the user's identity on every database (password change, lock, logout).
void InvalidateUserIdentity(std::string_view user);

LoginSettings CachedLoginSettings(const data::db::Connection& connection,
                                  const std::function<LoginSettings()>& load);
void StoreLoginSettings(const data::db::Connection& connection, LoginSettings settings);

// Forgets everything and sets the lifetime (tests); without an argument the default.
void ResetSessionCaches(std::chrono::milliseconds lifetime = kSessionCacheLifetime);

}  // namespace radod::security

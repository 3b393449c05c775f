// The two caches of the session check, keyed by database (and user), each entry valid for
// the cache lifetime measured on the steady clock.
#include "security/session/session_cache.h"

#include <map>
#include <mutex>
#include <utility>

namespace radod::security {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A database as the caches tell them apart: backend and what the alias points to.
std::string DatabaseKey(const data::db::Connection& connection) {
  // The backend's enum value, a colon and the database, so the same database name on two backends
  // gives two keys.
  return std::to_string(static_cast<int>(connection.GetBackend())) + ":" + connection.Database();
}

template <typename Value>
struct Entry {
  Value value;
  SteadyClock::time_point expires;
};

// Entries no longer fresh are dropped when the map grows past this many.
constexpr size_t kPruneThreshold = 4096;

struct Caches {
  std::mutex mutex;
  std::chrono::milliseconds lifetime = kSessionCacheLifetime;
  std::map<std::pair<std::string, std::string>, Entry<UserIdentity>> identities;
  std::map<std::string, Entry<LoginSettings>> loginSettings;
};

// A function-local static: it is built once on first use, and every thread of the process shares
// it.
Caches& State() {
  static Caches caches;
  return caches;
}

template <typename Map>
void PruneExpired(Map& map, SteadyClock::time_point now) {
  // Below the threshold, expired entries stay and are only skipped by the lookups. Above it, only
  // expired ones are removed, so fresh entries can still grow the map.
  if (map.size() < kPruneThreshold) return;
  std::erase_if(map, [now](const auto& item) { return item.second.expires <= now; });
}

}  // namespace

UserIdentity CachedUserIdentity(const data::db::Connection& connection, const std::string& user,
                                const std::function<UserIdentity()>& load) {
  auto key = std::make_pair(DatabaseKey(connection), user);
  Caches& caches = State();
  {
    std::lock_guard lock(caches.mutex);
    const auto it = caches.identities.find(key);
    // An entry counts as fresh only strictly before its expiry time.
    if (it != caches.identities.end() && it->second.expires > SteadyClock::now())
      return it->second.value;
  }
  // The load runs without the lock, so two threads that miss together both load, and the later
  // store wins.
  UserIdentity identity = load();
  StoreUserIdentity(connection, user, identity);
  return identity;
}

void StoreUserIdentity(const data::db::Connection& connection, const std::string& user,
                       UserIdentity identity) {
  Caches& caches = State();
  const auto now = SteadyClock::now();
  std::lock_guard lock(caches.mutex);
  PruneExpired(caches.identities, now);
  // Any older entry is replaced, and the lifetime counts from the moment of storing.
  caches.identities[{DatabaseKey(connection), user}] = {std::move(identity), now + caches.lifetime};
}

void InvalidateUserIdentity(std::string_view user) {
  Caches& caches = State();
  std::lock_guard lock(caches.mutex);
  // This matches on the user part of the key only, across every database.
  std::erase_if(caches.identities, [user](const auto& item) { return item.first.second == user; });
}

LoginSettings CachedLoginSettings(const data::db::Connection& connection,
                                  const std::function<LoginSettings()>& load) {
  const std::string key = DatabaseKey(connection);
  Caches& caches = State();
  {
    std::lock_guard lock(caches.mutex);
    const auto it = caches.loginSettings.find(key);
    if (it != caches.loginSettings.end() && it->second.expires > SteadyClock::now())
      return it->second.value;
  }
  const LoginSettings settings = load();
  StoreLoginSettings(connection, settings);
  return settings;
}

void StoreLoginSettings(const data::db::Connection& connection, LoginSettings settings) {
  Caches& caches = State();
  const auto now = SteadyClock::now();
  std::lock_guard lock(caches.mutex);
  PruneExpired(caches.loginSettings, now);
  caches.loginSettings[DatabaseKey(connection)] = {settings, now + caches.lifetime};
}

void ResetSessionCaches(std::chrono::milliseconds lifetime) {
  Caches& caches = State();
  std::lock_guard lock(caches.mutex);
  caches.identities.clear();
  caches.loginSettings.clear();
  // Existing entries are cleared, so the new lifetime applies to every entry stored from now on.
  caches.lifetime = lifetime;
}

}  // namespace radod::security

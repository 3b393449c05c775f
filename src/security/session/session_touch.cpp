// Session touch per backend: PostgreSQL switches synchronous_commit off for the statement's
// own transaction inside the statement, SQLite lowers the connection's synchronous level
// around the statement (WAL: the commit is not synced; a later synced commit syncs it too).
#include "security/session/session_touch.h"

namespace radod::security {
namespace {

constexpr const char* kTouch =
    "UPDATE SES SET TID = :TID WHERE SID = :SID AND TID >= :OLDEST RETURNING USR, SFAPP";
// set_config with is_local = true lasts until the end of the statement's own transaction and
// so covers its commit.
constexpr const char* kTouchUnsyncedPg =
    "UPDATE SES SET TID = :TID WHERE SID = :SID AND TID >= :OLDEST "
    "AND set_config('synchronous_commit', 'off', true) IS NOT NULL RETURNING USR, SFAPP";
constexpr const char* kOpenSessions = "SELECT COUNT(*) FROM SES WHERE TID >= :OLDEST";

std::string TextOrEmpty(const data::Value& value) {
  return value.IsNull() ? std::string() : value.AsString();
}

std::optional<TouchedSession> RunTouch(data::db::Connection& connection, const char* sql,
                                       std::string_view storedKey, DateTime now, DateTime oldest) {
  data::db::Query touch(connection, sql);
  touch.Set("TID", now).Set("SID", std::string(storedKey)).Set("OLDEST", oldest);
  touch.Open();
  std::optional<TouchedSession> row;
  if (touch.Next())
    row = TouchedSession{TextOrEmpty(touch.Get(size_t{0})), TextOrEmpty(touch.Get(size_t{1}))};
  touch.Close();
  return row;
}

// Runs the SQLite touch with synchronous = NORMAL and puts the connection's level back.
std::optional<TouchedSession> RunSqliteTouch(data::db::Connection& connection,
                                             std::string_view storedKey, DateTime now,
                                             DateTime oldest) {
  int64_t level = 0;
  {
    data::db::Query current(connection, "PRAGMA synchronous");
    current.Open();
    if (current.Next()) level = current.Get(size_t{0}).AsInt();
  }
  if (level <= 1) return RunTouch(connection, kTouch, storedKey, now, oldest);
  connection.Execute("PRAGMA synchronous = NORMAL");
  struct Restore {
    data::db::Connection& connection;
    int64_t level;
    ~Restore() {
      try {
        connection.Execute(level >= 3 ? "PRAGMA synchronous = EXTRA" : "PRAGMA synchronous = FULL");
      } catch (...) {
        // A connection that cannot take a pragma fails its next statement visibly.
      }
    }
  } restore{connection, level};
  return RunTouch(connection, kTouch, storedKey, now, oldest);
}

}  // namespace

std::optional<TouchedSession> TouchSession(data::db::Connection& connection,
                                           std::string_view storedKey, DateTime now,
                                           int timeoutMinutes) {
  const DateTime oldest = now.AddMinutes(-timeoutMinutes);
  if (connection.InTransaction()) return RunTouch(connection, kTouch, storedKey, now, oldest);
  if (connection.GetBackend() == data::db::Backend::PostgreSQL)
    return RunTouch(connection, kTouchUnsyncedPg, storedKey, now, oldest);
  return RunSqliteTouch(connection, storedKey, now, oldest);
}

int64_t CountOpenSessions(data::db::Connection& connection, DateTime now, int timeoutMinutes) {
  data::db::Query count(connection, kOpenSessions);
  count.Set("OLDEST", now.AddMinutes(-timeoutMinutes));
  count.Open();
  return count.Next() ? count.Get(size_t{0}).AsInt() : 0;
}

}  // namespace radod::security

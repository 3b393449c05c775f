// The SQLite authorizer of guarded queries: while a scope is alive, statements prepared on
// the handle may only read (secret columns read as NULL) and call allowed functions; no
// attachment, pragma, write, transaction or virtual table of the engine's internals.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <string>

namespace radod::data::db {

class SqliteGuardScope {
 public:
  // Installs the authorizer and a progress handler that ends a run going past the deadline.
  SqliteGuardScope(sqlite3* db, std::chrono::seconds timeLimit);
  // Removes both; the handle's other statements prepare again without them.
  ~SqliteGuardScope();
  SqliteGuardScope(const SqliteGuardScope&) = delete;
  SqliteGuardScope& operator=(const SqliteGuardScope&) = delete;

  // What the authorizer refused last, empty when nothing.
  const std::string& Refused() const { return refused_; }
  bool TimedOut() const { return timedOut_; }

 private:
  static int Authorize(void* self, int action, const char* a, const char* b, const char* database,
                       const char* trigger);
  static int Progress(void* self);

  sqlite3* db_;
  std::chrono::steady_clock::time_point deadline_;
  std::string refused_;
  bool timedOut_ = false;
};

}  // namespace radod::data::db

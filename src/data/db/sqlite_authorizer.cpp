// Authorizer and time limit of guarded queries on SQLite.
#include "data/db/sqlite_authorizer.h"

#include <string_view>

#include "common/text.h"
#include "data/db/guarded_query.h"

namespace radod::data::db {
namespace {

// Engine tables that show the file's pages, the statement cache or the settings.
bool IsInternalTable(std::string_view table) {
  const std::string upper = ToUpperAscii(table);
  return upper.starts_with("PRAGMA_") || upper == "SQLITE_DBPAGE" || upper == "DBSTAT" ||
         upper == "SQLITE_STMT" || upper == "FTS3TOKENIZE";
}

// A null database name is accepted along with the main and temp schemas; any attached database is
// refused.
bool IsOwnDatabase(const char* database) {
  return database == nullptr || std::string_view(database) == "main" ||
         std::string_view(database) == "temp";
}

// SQLite calls the progress handler about once every this many virtual machine instructions, so
// the deadline is checked at that interval.
constexpr int kProgressSteps = 10000;

}  // namespace

SqliteGuardScope::SqliteGuardScope(sqlite3* db, std::chrono::seconds timeLimit)
    : db_(db), deadline_(std::chrono::steady_clock::now() + timeLimit) {
  // this is passed as user data, so the scope must stay alive while statements prepared under it
  // compile and run; copying is deleted for that reason.
  sqlite3_set_authorizer(db_, Authorize, this);
  sqlite3_progress_handler(db_, kProgressSteps, Progress, this);
}

SqliteGuardScope::~SqliteGuardScope() {
  sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  sqlite3_set_authorizer(db_, nullptr, nullptr);
}

int SqliteGuardScope::Authorize(void* self, int action, const char* a, const char* b,
                                const char* database, const char*) {
  // SQLite calls this while compiling a statement. SQLITE_DENY makes the preparation fail, and
  // refused_ keeps the reason for the caller.
  auto& scope = *static_cast<SqliteGuardScope*>(self);
  auto refuse = [&](std::string what) {
    scope.refused_ = std::move(what);
    return SQLITE_DENY;
  };
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    // For reads, a is the table, b the column and database the schema. The refusal text is built
    // only for a non-null database, because IsOwnDatabase accepts null.
    case SQLITE_READ:
      if (!IsOwnDatabase(database)) return refuse(std::string("database ") + database);
      if (a && IsInternalTable(a)) return refuse(std::string("table ") + a);
      if (a && b && IsSecretColumn(a, b)) return SQLITE_IGNORE;  // read as NULL
      return SQLITE_OK;
    // For a function call, SQLite passes the function's name in b.
    case SQLITE_FUNCTION:
      if (b && IsAllowedQueryFunction(b)) return SQLITE_OK;
      return refuse(std::string("function ") + (b ? b : "?"));
    case SQLITE_ATTACH:
      return refuse("ATTACH");
    case SQLITE_DETACH:
      return refuse("DETACH");
    case SQLITE_PRAGMA:
      return refuse(std::string("PRAGMA ") + (a ? a : ""));
    // Writes, schema changes, transactions and every other action code end here and are refused.
    default:
      return refuse("action " + std::to_string(action));
  }
}

int SqliteGuardScope::Progress(void* self) {
  auto& scope = *static_cast<SqliteGuardScope*>(self);
  if (std::chrono::steady_clock::now() < scope.deadline_) return 0;
  // A nonzero return interrupts the running statement; timedOut_ lets the caller tell this
  // interruption apart from other errors.
  scope.timedOut_ = true;
  return 1;
}

}  // namespace radod::data::db

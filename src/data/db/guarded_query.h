// The query tool's way into the database: one SELECT (or WITH ... SELECT) sent from outside,
// run read-only under the database's own access control (SQLite's authorizer, a restricted
// PostgreSQL role), so that secret columns, files, programs and attachments stay out of its
// reach and the pooled connection is left exactly as it was.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "data/db/connection.h"

namespace radod::data::db {

// A refused or failed guarded query. Its text is a fixed message for the caller; the detail
// (the database's own words, which may quote data) is for the day log only.
class EGuardedQuery : public RadodError {
 public:
  EGuardedQuery(const Message& message, std::string detail)
      : RadodError(message), detail_(std::move(detail)) {}
  const std::string& Detail() const { return detail_; }

 private:
  std::string detail_;
};

// Runs the query in a read-only transaction that is always rolled back. Raises EGuardedQuery
// with ecSqlNotAllowed (not one query, a refused function, attachment or setting),
// ecSqlFailed (the database refused or failed) or ecSqlToolUnavailable (PostgreSQL without
// the restricted role); a lost connection stays ecDbConnectionLost. Column names come back
// in upper case unless the text quoted them, as with every other query.
QueryRows RunGuardedQuery(Connection& connection, std::string_view sql);

// Whether the query tool may call the function (name without regard to case).
bool IsAllowedQueryFunction(std::string_view name);
// Whether a column holds a secret the query tool never shows: session keys and password
// hashes with their history.
bool IsSecretColumn(std::string_view table, std::string_view column);

}  // namespace radod::data::db

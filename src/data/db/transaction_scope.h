// One unit of work that commits together, whether or not the caller already holds a
// transaction: it starts and ends its own transaction when none is open, and otherwise joins
// the open one under a savepoint, undoing only its own part on failure.
#pragma once

#include "data/db/connection.h"

namespace radod::data::db {

class TransactionScope {
 public:
  // Starts a transaction on the connection, or, inside an open one, sets a savepoint.
  explicit TransactionScope(Connection& connection);
  // Rolls back what this scope started (its transaction, or back to its savepoint) unless
  // Commit was called.
  ~TransactionScope();
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

  // Commits the transaction this scope started; inside a caller's transaction it keeps its
  // part there and leaves the commit to the caller.
  void Commit();
  // Undoes this scope's part now (the destructor then does nothing).
  void Rollback();

  // True when the scope joined a transaction the caller had already opened.
  bool Joined() const { return joined_; }

 private:
  Connection& connection_;
  bool joined_;
  bool done_ = false;
};

}  // namespace radod::data::db

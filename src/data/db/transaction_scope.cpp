// The re-entrant transaction: its own transaction or a savepoint inside the caller's.
#include "data/db/transaction_scope.h"

namespace radod::data::db {
namespace {

constexpr const char* kSavepoint = "SAVEPOINT RADOD_SCOPE";
constexpr const char* kRelease = "RELEASE SAVEPOINT RADOD_SCOPE";
constexpr const char* kRollbackTo = "ROLLBACK TO SAVEPOINT RADOD_SCOPE";

}  // namespace

TransactionScope::TransactionScope(Connection& connection)
    : connection_(connection), joined_(connection.InTransaction()) {
  if (joined_)
    connection_.Execute(kSavepoint);
  else
    connection_.StartTransaction();
}

TransactionScope::~TransactionScope() {
  if (done_) return;
  try {
    Rollback();
  } catch (...) {
    // The connection is then beyond repair; its next statement or commit reports that.
  }
}

void TransactionScope::Commit() {
  if (done_) return;
  done_ = true;
  if (joined_)
    connection_.Execute(kRelease);
  else
    connection_.Commit();
}

void TransactionScope::Rollback() {
  if (done_) return;
  done_ = true;
  if (!joined_) {
    if (connection_.InTransaction()) connection_.Rollback();
    return;
  }
  // Savepoints of the same name nest: these address this scope's own, the latest one.
  connection_.Execute(kRollbackTo);
  connection_.Execute(kRelease);
}

}  // namespace radod::data::db

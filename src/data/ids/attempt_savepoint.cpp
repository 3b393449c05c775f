// Savepoints around the attempts of the identifier generators and the batch lock.
#include "data/ids/attempt_savepoint.h"

namespace radod::data::ids {
namespace {

constexpr const char* kSavepoint = "SAVEPOINT RADOD_ATTEMPT";
constexpr const char* kRelease = "RELEASE SAVEPOINT RADOD_ATTEMPT";
constexpr const char* kRollback = "ROLLBACK TO SAVEPOINT RADOD_ATTEMPT";

}  // namespace

AttemptSavepoint::AttemptSavepoint(db::Connection& connection)
    : connection_(connection), active_(connection.InTransaction()) {
  if (active_) connection_.Execute(kSavepoint);
}

AttemptSavepoint::~AttemptSavepoint() {
  if (!active_) return;
  try {
    connection_.Execute(kRollback);
    connection_.Execute(kRelease);
  } catch (...) {
    // The transaction is then beyond repair; its next statement or its commit reports that.
  }
}

void AttemptSavepoint::Keep() {
  if (!active_) return;
  active_ = false;
  connection_.Execute(kRelease);
}

}  // namespace radod::data::ids

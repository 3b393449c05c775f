// Taking and releasing batch locks as KIVLCK rows addressed by kind and key.
#include "data/ids/kiv_batch_lock.h"

#include "common/clock.h"
#include "common/errors.h"
#include "data/ids/attempt_savepoint.h"
#include "data/ids/batch_lock_error.h"
#include "common/computer_name.h"
#include "data/query/query_helpers.h"

namespace radod::data::ids {

TKivBatchLock::TKivBatchLock(db::Connection& connection, std::string user)
    : table_(&connection, "tKivLck"), user_(std::move(user)), computer_(ComputerName(20)) {
  table_.SetTableName("KIVLCK");
}

void TKivBatchLock::AddLock(std::unique_ptr<TBaseKivLock> lock) {
  if (!lock) throw RadodError(ec::InternalError);
  if (locked_) throw RadodError(ec::BatchLockActive);
  for (const auto& held : locks_) {
    if (held.get() == lock.get()) {
      (void)lock.release();  // the list owns it already
      throw RadodError(ec::BatchLockDuplicate);
    }
  }
  locks_.push_back(std::move(lock));
}

bool TKivBatchLock::Begin() {
  // The Kind;Key index lets SetKeyRange address a single kind and key.
  table_.SetIndexFieldNames("Kind;Key");
  table_.OpenFiltered();
  db::Connection& connection = *table_.GetConnection();
  // Inside a caller's transaction nothing is started. The return value tells the caller whether
  // committing or rolling back is its own job.
  if (connection.InTransaction()) return false;
  query::StartTransactionIfSQL(connection);
  return true;
}

void TKivBatchLock::RollbackAfterFailure(bool started) noexcept {
  db::Connection& connection = *table_.GetConnection();
  // Only a transaction that Begin started is rolled back. Inside a caller's transaction, undoing
  // rows already written is left to the caller.
  if (started && connection.InTransaction()) {
    try {
      query::RollbackIfSQL(connection);
    } catch (...) {
      // The failure being passed on says more than this one.
    }
  }
  table_.Close();
}

void TKivBatchLock::LockAll(int64_t batchId) {
  if (locked_) throw RadodError(ec::BatchLockActive);
  batchId_ = batchId;
  bool started = false;
  try {
    started = Begin();
    for (const auto& lock : locks_) {
      lock->Refresh();
      // Every level of each path is locked in order from 1. Only the last level is exclusive; the
      // levels above it are shared.
      for (const TLockInfo& path : lock->Paths())
        for (size_t level = 1; level <= path.Levels(); ++level)
          LockEntry(path.KindText(level), path.KeyText(level), level == path.Levels());
    }
    if (started) query::CommitIfSQL(*table_.GetConnection());
  } catch (...) {
    RollbackAfterFailure(started);
    // After a failure the locks are dropped and locked_ stays false, so the locks must be added
    // again before another LockAll.
    locks_.clear();
    throw;
  }
  table_.Close();
  locked_ = true;
}

void TKivBatchLock::UnlockAll() {
  if (!locked_) throw EBatchLockError::NotLocked();
  bool started = false;
  try {
    started = Begin();
    // Locks are released in reverse order of adding. On failure the list and locked_ stay as they
    // were, so UnlockAll can be called again.
    for (auto it = locks_.rbegin(); it != locks_.rend(); ++it) {
      TBaseKivLock& lock = **it;
      lock.Refresh();
      for (const TLockInfo& path : lock.Paths())
        for (size_t level = 1; level <= path.Levels(); ++level)
          UnlockEntry(path.KindText(level), path.KeyText(level), level == path.Levels());
    }
    if (started) query::CommitIfSQL(*table_.GetConnection());
  } catch (...) {
    RollbackAfterFailure(started);
    throw;
  }
  locks_.clear();
  table_.Close();
  locked_ = false;
}

void TKivBatchLock::LockEntry(const std::string& kind, const std::string& key, bool exclusive) {
  table_.SetKeyRange({kind, key}, {kind, key});
  // With no row for this kind and key, the caller becomes its first holder with count 1. The batch
  // id is written only when it is positive.
  if (table_.IsEmpty()) {
    table_.Append();
    try {
      table_.Set("Kind", kind);
      table_.Set("Key", key);
      table_.Set("Count", 1);
      table_.Set("Type", exclusive ? "E" : "S");
      table_.Set("Computer", computer_);
      table_.Set("Usr", user_);
      table_.Set("DateLocked", Clock::Now());
      if (batchId_ > 0) table_.Set("IdBtc", batchId_);
      table_.Post();
    } catch (...) {
      table_.Cancel();
      throw;
    }
    return;
  }
  // When a row exists, the lock is refused if either side is exclusive. Only shared with shared
  // can coexist, even for the same user.
  if (exclusive || table_.Get("Type").AsString() == "E")
    throw EBatchLockError::Held(ec::BatchLockHeld, table_.Get("Usr").AsString(),
                                table_.Get("Computer").AsString(),
                                table_.Get("DateLocked").AsDateTime());
  // One more holder of a shared level; a failed count is not worth failing the lock for.
  AttemptSavepoint savepoint(*table_.GetConnection());
  try {
    table_.Edit();
    table_.Set("Count", table_.Get("Count").AsInt() + 1);
    table_.Post();
    savepoint.Keep();
  } catch (...) {
    // A failed count rolls back to the savepoint and is swallowed, so the lock still counts as
    // taken.
    if (table_.State() == DataSetState::Edit) table_.Cancel();
  }
}

void TKivBatchLock::UnlockEntry(const std::string& kind, const std::string& key, bool exclusive) {
  table_.SetKeyRange({kind, key}, {kind, key});
  const size_t rows = table_.RecordCount();
  if (rows > 1) throw RadodError(ec::BatchLockManyRows, {std::to_string(rows), kind, key});
  if (rows == 0) throw RadodError(ec::BatchLockNoRowOrMany, {kind, key});
  // A shared row counts its holders: count 3 becomes 2, while count 1 deletes the row.
  if (table_.Get("Type").AsString() == "S") {
    if (exclusive) throw RadodError(ec::BatchLockNoExclusiveRow, {kind, key});
    const int64_t count = table_.Get("Count").AsInt();
    if (count <= 1) {
      table_.Delete();
      return;
    }
    table_.Edit();
    try {
      table_.Set("Count", count - 1);
      table_.Post();
    } catch (...) {
      table_.Cancel();
      throw;
    }
    return;
  }
  const std::string holder = table_.Get("Usr").AsString();
  const std::string computer = table_.Get("Computer").AsString();
  // An exclusive row may be removed only by the same computer and user that wrote it.
  if (computer != computer_ || holder != user_)
    throw EBatchLockError::Held(ec::BatchUnlockHeld, holder, computer,
                                table_.Get("DateLocked").AsDateTime());
  table_.Delete();
}

}  // namespace radod::data::ids

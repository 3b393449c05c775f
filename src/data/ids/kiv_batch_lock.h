// TKivBatchLock: batch locks held as rows of KIVLCK, so that long operations (the transfer
// of orders to the order book) run at most once at a time across connections and servers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/db/connection.h"
#include "data/ids/kiv_lock.h"
#include "data/query/filter_table.h"

namespace radod::data::ids {

class TKivBatchLock {
 public:
  // Works on the KIVLCK table of the connection on behalf of the user.
  TKivBatchLock(db::Connection& connection, std::string user);
  TKivBatchLock(const TKivBatchLock&) = delete;
  TKivBatchLock& operator=(const TKivBatchLock&) = delete;

  // Takes ownership of the lock object. Raises "Obdelava je trenutno zaklenjena. ..." while
  // locked (the object is freed) and "Element je že v seznamu!" when the same object is
  // already in the list (it stays there).
  void AddLock(std::unique_ptr<TBaseKivLock> lock);

  // Takes every path of every lock object, level by level (the last level exclusive, the
  // levels before it shared), in one transaction of its own unless the connection is in one.
  // A path another holder has raises EBatchLockError (reason 0) naming the holder; on any
  // failure the transaction it started is rolled back and the list of lock objects emptied.
  void LockAll(int64_t batchId);
  // Releases the paths of the lock objects, the last object first. Raises EBatchLockError
  // reason 1 when not locked, and reason 0 when an exclusive row belongs to another user or
  // computer. On failure the transaction it started is rolled back and every lock object
  // stays in the list, so that a later UnlockAll releases them all.
  void UnlockAll();

  bool Locked() const { return locked_; }
  int64_t BatchId() const { return batchId_; }
  const std::string& User() const { return user_; }
  size_t LockCount() const { return locks_.size(); }

 protected:
  // One level of a path: inserts its row, or counts one more holder of a shared row.
  void LockEntry(const std::string& kind, const std::string& key, bool exclusive);
  // One level of a path: removes its row, or counts one holder less of a shared row.
  void UnlockEntry(const std::string& kind, const std::string& key, bool exclusive);

 private:
  // Opens the table indexed on Kind;Key and starts a transaction unless one is active;
  // answers whether it started one.
  bool Begin();
  void RollbackAfterFailure(bool started) noexcept;

  query::TFilter table_;
  std::string user_;
  std::string computer_;
  std::vector<std::unique_ptr<TBaseKivLock>> locks_;
  int64_t batchId_ = 0;
  bool locked_ = false;
};

}  // namespace radod::data::ids

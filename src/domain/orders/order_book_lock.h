// The order batch lock of the order-book transfer, held for the life of the object. It is
// taken and released in transactions of its own on the item's side connection, so that every
// server on the database sees it while it is held, whatever the call's own transaction does.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "data/ids/kiv_batch_lock.h"
#include "data/pool/tdm.h"

namespace radod::domain::orders {

class OrderBookLock {
 public:
  // Takes the order lock for the user: up to attempts tries, wait apart; the last failure is
  // raised. Without a side connection (or on SQLite inside an open transaction, where a
  // second writer would wait on the first) the lock is taken on the call's connection.
  OrderBookLock(data::pool::TDM& dm, const std::string& user, int attempts = 30,
                std::chrono::milliseconds wait = std::chrono::milliseconds(1000));
  // Releases the lock; a failure to release is swallowed (the row names its holder).
  ~OrderBookLock();
  OrderBookLock(const OrderBookLock&) = delete;
  OrderBookLock& operator=(const OrderBookLock&) = delete;

 private:
  std::unique_ptr<data::ids::TKivBatchLock> lock_;
};

}  // namespace radod::domain::orders

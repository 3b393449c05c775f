// The order batch lock with its attempts.
#include "domain/orders/order_book_lock.h"

#include <thread>

namespace radod::domain::orders {
namespace {

data::db::Connection& LockConnection(data::pool::TDM& dm) {
  data::db::Connection& own = dm.dbKiv();
  if (own.InTransaction() && own.GetBackend() == data::db::Backend::SQLite) return own;
  data::db::Connection* side = dm.dbSide();
  return side ? *side : own;
}

}  // namespace

OrderBookLock::OrderBookLock(data::pool::TDM& dm, const std::string& user, int attempts,
                             std::chrono::milliseconds wait) {
  data::db::Connection& connection = LockConnection(dm);
  for (int attempt = 1;; ++attempt) {
    auto lock = std::make_unique<data::ids::TKivBatchLock>(connection, user);
    lock->AddLock(std::make_unique<data::ids::TNarocilaLock>());
    try {
      lock->LockAll(0);
      lock_ = std::move(lock);
      return;
    } catch (...) {
      if (attempt >= attempts) throw;
    }
    std::this_thread::sleep_for(wait);
  }
}

OrderBookLock::~OrderBookLock() {
  try {
    lock_->UnlockAll();
  } catch (...) {
    // Nothing better to do on the way out; the row names its holder for the operators.
  }
}

}  // namespace radod::domain::orders

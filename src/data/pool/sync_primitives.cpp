// Counting semaphore and auto-reset event on a mutex and a condition variable.
#include "data/pool/sync_primitives.h"

namespace radod::data::pool {

bool CountingSemaphore::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate re-checks the count after each wake-up, so spurious wake-ups are ignored; a zero
  // timeout only tests whether a count is there.
  if (!changed_.wait_for(lock, timeout, [this] { return count_ > 0; })) return false;
  --count_;
  return true;
}

bool CountingSemaphore::Release() {
  {
    std::lock_guard lock(mutex_);
    if (count_ >= maximum_) return false;
    ++count_;
  }
  // Notifying after the lock is released keeps the woken waiter from waking into a held mutex.
  changed_.notify_one();
  return true;
}

int CountingSemaphore::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool AutoResetEvent::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Clearing set_ on success lets each Set through one waiter; a Set with no waiter stays pending
  // for the next WaitFor.
  if (!changed_.wait_for(lock, timeout, [this] { return set_; })) return false;
  set_ = false;
  return true;
}

void AutoResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  changed_.notify_one();
}

}  // namespace radod::data::pool

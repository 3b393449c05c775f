// The two synchronisation objects the pool is built from: a counting semaphore with a
// maximum count (a release beyond it is refused) and an auto-reset event.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace radod::data::pool {

class CountingSemaphore {
 public:
  CountingSemaphore(int initial, int maximum) : count_(initial), maximum_(maximum) {}
  // Takes one count, waiting at most timeout; false when none came.
  bool WaitFor(std::chrono::milliseconds timeout);
  // Adds one count; false (and no change) when the count is at its maximum.
  bool Release();
  int Count() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int count_;
  const int maximum_;
};

class AutoResetEvent {
 public:
  // True when the event was set (and resets it), false when the time ran out.
  bool WaitFor(std::chrono::milliseconds timeout);
  void Set();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

}  // namespace radod::data::pool

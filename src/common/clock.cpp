// Local wall-clock time, with an override for tests.
#include "common/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace radod {
namespace {
// Set only after g_fixedMs is stored, with release order, so a reader that sees true through the
// acquire load in Now also sees the fixed milliseconds.
std::atomic<bool> g_fixed{false};
std::atomic<int64_t> g_fixedMs{0};
}  // namespace

// A fixed time returns the stored count as is; otherwise the local broken-down time is rebuilt
// through FromParts, so the result counts local wall time and carries no zone offset.
DateTime Clock::Now() {
  if (g_fixed.load(std::memory_order_acquire))
    return DateTime::FromMilliseconds(g_fixedMs.load(std::memory_order_relaxed));
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Taken from the same `now` as the seconds above, so the seconds and milliseconds belong to one
  // instant.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return DateTime::FromParts({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec, static_cast<int>(ms)});
}

void Clock::SetForTest(std::optional<DateTime> fixed) {
  if (fixed) {
    g_fixedMs.store(fixed->Milliseconds(), std::memory_order_relaxed);
    // Stored last so that Now never sees the flag set while the milliseconds are still the
    // previous value.
    g_fixed.store(true, std::memory_order_release);
  } else {
    g_fixed.store(false, std::memory_order_release);
  }
}

}  // namespace radod

// The pool's boot settings (MAXCON, MINCON, REQTO, IDLETO, CLEANUP, ALIAS) and the lengths of
// its time units, which tests may shorten.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace radod::data::pool {

struct PoolSettings {
  int MAXCON = 5;    // items at most; maximum count of both semaphores
  int MINCON = 1;    // items made at start; threshold of the clean-up pass
  int REQTO = 10;    // seconds of a caller's second wait
  int IDLETO = 10;   // minutes after which a free item is discarded
  int CLEANUP = 60;  // minutes between clean-up passes
  std::string ALIAS;

  // Reads the keys through lookup (the host's boot file). A missing or non-numeric value,
  // or one the pool cannot work with (MAXCON or CLEANUP below 1, any other below 0), takes
  // the default.
  static PoolSettings FromBoot(
      const std::function<std::optional<std::string>(std::string_view key)>& lookup);
};

// Lengths of the units of REQTO (seconds) and IDLETO/CLEANUP (minutes). The fixed waits of
// one second in the pool's algorithms are not scaled.
struct PoolTiming {
  std::chrono::milliseconds second{1000};
  std::chrono::milliseconds minute{60000};
};

}  // namespace radod::data::pool

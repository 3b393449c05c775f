// Timing of two bodies in turns for the benchmarks that print one against the other.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace radod::bench {

// Seconds per call of each body: the bodies run in turns, each turn a few calls, and each
// keeps its best turn, so that a busy machine slows both alike.
inline std::pair<double, double> TimeInTurns(int turns, int calls,
                                             const std::function<void()>& first,
                                             const std::function<void()>& second) {
  double best[2] = {1e9, 1e9};
  const std::function<void()>* bodies[2] = {&first, &second};
  for (int turn = 0; turn < turns; ++turn)
    for (int b = 0; b < 2; ++b) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < calls; ++i) (*bodies[b])();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      best[b] = std::min(best[b], took.count() / calls);
    }
  return {best[0], best[1]};
}

}  // namespace radod::bench

// Answers of the health and metrics pages.
#include "soap/monitoring.h"

#include "soap/metrics.h"

namespace radod::soap {

// An empty probe, a false result or any exception from the probe gives 503; only a probe that
// returns true gives 200.
WebResponse Monitoring::Health() const {
  bool up = false;
  try {
    up = probe_ && probe_();
  } catch (...) {
    up = false;
  }
  if (up) return {200, "application/json", "{\"status\":\"ok\",\"database\":\"up\"}\n"};
  return {503, "application/json", "{\"status\":\"unavailable\",\"database\":\"down\"}\n"};
}

// The content type names version 0.0.4 of the text format, matching what Exposition writes.
WebResponse Monitoring::MetricsPage() const {
  return {200, "text/plain; version=0.0.4; charset=utf-8", Metrics::Instance().Exposition()};
}

}  // namespace radod::soap

// Health probe and gauge collectors over the process's pool.
#include "host/monitoring_probes.h"

#include <chrono>
#include <functional>
#include <string>

#include "common/clock.h"
#include "common/messages.h"
#include "host/boot_settings.h"
#include "host/version.h"
#include "security/session/session_touch.h"

namespace radod::host {
namespace {

// Runs work on a pool item and gives the item back in all cases.
template <typename Work>
auto WithPoolItem(data::pool::TPoolManager& pool, Work work) {
  // The Release guard is built right after acquiring, so the item goes back whether work returns
  // or throws.
  data::pool::TDM& dm = pool.Acquire();
  struct Release {
    data::pool::TPoolManager& pool;
    data::pool::TDM& dm;
    // Runs both on normal return and during stack unwinding.
    ~Release() { pool.Release(dm); }
  } release{pool, dm};
  return work(dm);
}

// Fractional seconds as a double; 1.5 s after the epoch gives 1.5.
double SecondsSinceEpoch(std::chrono::system_clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}  // namespace

soap::Monitoring::HealthProbe PoolHealthProbe(data::pool::TPoolManager& pool) {
  return [&pool] {
    return WithPoolItem(pool, [](data::pool::TDM& dm) {
      // The probe is true only when the query yields a row. An exception from the pool or the
      // query passes to the caller of the probe.
      data::db::Query probe(dm.dbKiv(), "SELECT 1");
      probe.Open();
      return probe.Next();
    });
  };
}

std::vector<soap::Metrics::Collector> ServerCollectors(data::pool::TPoolManager& pool) {
  // Taken once, when the collectors are built, and captured by value, so every scrape reports the
  // same start time.
  const double started = SecondsSinceEpoch(std::chrono::system_clock::now());
  const std::string version = FileVersion();
  // Captures the pool by reference. In main, Pool is declared before Server, so Server's
  // destructor clears the collectors before the pool goes away.
  auto poolGauges = [&pool](soap::MetricsText& out) {
    out.Gauge("radod_pool_items", "Pool items (open database connections).",
              static_cast<double>(pool.ItemCount()));
    out.Gauge("radod_pool_items_max", "Largest number of pool items (MAXCON).",
              pool.Settings().MAXCON);
    out.Gauge("radod_pool_items_in_use", "Pool items held by calls.",
              static_cast<double>(pool.InUseCount()));
    out.Gauge("radod_pool_waiting", "Calls waiting for a free pool item.",
              static_cast<double>(pool.WaitingCount()));
    out.Counter(
        "radod_pool_refused_total",
        std::string("Calls refused for want of a pool item with \"") + ec::ServerError.text + "\".",
        static_cast<double>(pool.RefusedCount()));
  };
  auto sessionGauge = [&pool](soap::MetricsText& out) {
    // This compares counts only. With 4 of 4 items in use, this scrape omits the gauge instead of
    // reporting zero.
    if (pool.InUseCount() >= pool.ItemCount()) return;  // no free item: skipped this time
    try {
      const int64_t open = WithPoolItem(pool, [](data::pool::TDM& dm) {
        // Sessions are counted against the current time with the SIDTO time-out in minutes.
        return security::CountOpenSessions(dm.dbKiv(), Clock::Now(),
                                           BootSettings::Instance().SessionTimeout());
      });
      out.Gauge("radod_sessions_open",
                "Sessions not yet expired (all server processes of the database).",
                static_cast<double>(open));
    } catch (...) {
      // The database does not answer: the gauge is left out; /health tells why.
    }
  };
  // The version is read once, when the collectors are built, not on each scrape.
  auto processGauges = [started, version](soap::MetricsText& out) {
    out.Gauge("process_start_time_seconds",
              "Start time of the process since the Unix epoch in seconds.", started);
    // An info-style gauge: the value is fixed at 1, and the version travels in the label, escaped
    // by LabelValue.
    out.Gauge("radod_build_info", "Version of the server executable.", 1,
              "version=\"" + soap::LabelValue(version) + "\"");
  };
  return {poolGauges, sessionGauge, processGauges};
}

}  // namespace radod::host

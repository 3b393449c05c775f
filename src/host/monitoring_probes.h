// What the monitoring pages read from the running server: the health probe through the pool,
// and the gauges of the pool, the open sessions, the start time and the version.
#pragma once

#include <vector>

#include "data/pool/pool_manager.h"
#include "soap/metrics.h"
#include "soap/monitoring.h"

namespace radod::host {

// True when the pool hands out an item and its database answers a trivial query.
soap::Monitoring::HealthProbe PoolHealthProbe(data::pool::TPoolManager& pool);

// Collectors of the pool gauges, the open sessions (read only when an item is free, so a
// scrape never waits for the pool), the process start time and the version.
std::vector<soap::Metrics::Collector> ServerCollectors(data::pool::TPoolManager& pool);

}  // namespace radod::host

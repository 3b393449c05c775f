// The two monitoring pages of the listener: GET /health (200 while the database can be
// reached through the pool, 503 otherwise) and GET /metrics (Prometheus text). Neither shows
// user data: the health body is a fixed one-line JSON text, the metrics carry only counts and
// the names of the contract's interfaces and operations.
#pragma once

#include <functional>

#include "soap/web_module.h"

namespace radod::soap {

class Monitoring {
 public:
  // True when a pool item can be had and its database answers.
  using HealthProbe = std::function<bool()>;
  explicit Monitoring(HealthProbe probe) : probe_(std::move(probe)) {}

  WebResponse Health() const;
  WebResponse MetricsPage() const;

 private:
  HealthProbe probe_;
};

}  // namespace radod::soap

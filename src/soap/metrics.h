// The process's figures for monitoring in the Prometheus text format: SOAP calls and faults
// by interface and operation with a duration histogram (recorded by the dispatcher), and
// gauges that the owners of the pool and the sessions add at each scrape.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace radod::soap {

// Writes metric families into one exposition text.
class MetricsText {
 public:
  void Gauge(std::string_view name, std::string_view help, double value,
             std::string_view labels = {});
  void Counter(std::string_view name, std::string_view help, double value,
               std::string_view labels = {});
  // The "# HELP" and "# TYPE" lines of a family whose samples the caller appends with Sample.
  void Family(std::string_view name, std::string_view type, std::string_view help);
  void Sample(std::string_view name, std::string_view labels, double value);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// A label value with backslash, quote and line feed escaped.
std::string LabelValue(std::string_view value);

class Metrics {
 public:
  // The one set of the process.
  static Metrics& Instance();

  // One finished SOAP call of a known operation.
  void RecordCall(std::string_view interfaceName, std::string_view operation, double seconds,
                  bool fault);

  // The call families followed by every collector's gauges.
  std::string Exposition() const;

  // Collectors add their gauges at each scrape; the host registers them while it serves.
  using Collector = std::function<void(MetricsText&)>;
  void SetCollectors(std::vector<Collector> collectors);

  // Upper bounds of the duration buckets in seconds (+Inf follows).
  static const std::vector<double>& Buckets();

 private:
  struct Operation {
    uint64_t calls = 0;
    uint64_t faults = 0;
    double seconds = 0;
    std::vector<uint64_t> buckets;  // count per bucket (not cumulative)
  };
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Operation> operations_;
  std::vector<Collector> collectors_;
};

}  // namespace radod::soap

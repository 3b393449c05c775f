// Prometheus text exposition (format 0.0.4) of the call figures and the collected gauges.
#include "soap/metrics.h"

#include <charconv>
#include <cmath>

namespace radod::soap {
namespace {

// Infinities and NaN get the text format's own spellings. Any other value uses to_chars' shortest
// round-trip form, so the bound 0.0025 prints as "0.0025" and 1 prints as "1".
std::string Number(double value) {
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  if (std::isnan(value)) return "NaN";
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

// Gives the label pairs without braces, for example interface="A",operation="B", with both values
// escaped.
std::string Labels(const std::string& interfaceName, const std::string& operation) {
  return "interface=\"" + LabelValue(interfaceName) + "\",operation=\"" + LabelValue(operation) +
         "\"";
}

}  // namespace

// A backslash or quote gets a backslash in front of it, and a line feed becomes the two characters
// \n; for example a"b becomes a\"b.
std::string LabelValue(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

void MetricsText::Family(std::string_view name, std::string_view type, std::string_view help) {
  text_.append("# HELP ").append(name).append(" ").append(help).append("\n");
  text_.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

// An empty labels text writes no braces at all, giving just "name value".
void MetricsText::Sample(std::string_view name, std::string_view labels, double value) {
  text_.append(name);
  if (!labels.empty()) text_.append("{").append(labels).append("}");
  text_.append(" ").append(Number(value)).append("\n");
}

void MetricsText::Gauge(std::string_view name, std::string_view help, double value,
                        std::string_view labels) {
  Family(name, "gauge", help);
  Sample(name, labels, value);
}

void MetricsText::Counter(std::string_view name, std::string_view help, double value,
                          std::string_view labels) {
  Family(name, "counter", help);
  Sample(name, labels, value);
}

// A function-local static, built once on first use; every caller shares its mutex, counters and
// collectors.
Metrics& Metrics::Instance() {
  static Metrics metrics;
  return metrics;
}

// There are fourteen bounds, so each operation keeps fifteen counters, the last one for +Inf.
const std::vector<double>& Metrics::Buckets() {
  static const std::vector<double> buckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                           0.25,  0.5,    1,     2.5,  5,     10,   30};
  return buckets;
}

// The bucket is the first bound not below seconds, found before the lock is taken. For example,
// 0.003 passes 0.001 and 0.0025 and lands at 0.005 (index 2), and exactly 0.005 lands there too.
// Anything above 30 reaches index 14, the +Inf slot.
void Metrics::RecordCall(std::string_view interfaceName, std::string_view operation, double seconds,
                         bool fault) {
  const auto& bounds = Buckets();
  size_t bucket = 0;
  while (bucket < bounds.size() && seconds > bounds[bucket]) ++bucket;
  std::lock_guard lock(mutex_);
  Operation& op = operations_[std::make_pair(std::string(interfaceName), std::string(operation))];
  // A new map entry starts with no buckets, so they are sized here on the operation's first call.
  if (op.buckets.empty()) op.buckets.assign(bounds.size() + 1, 0);
  ++op.calls;
  if (fault) ++op.faults;
  op.seconds += seconds;
  ++op.buckets[bucket];
}

void Metrics::SetCollectors(std::vector<Collector> collectors) {
  std::lock_guard lock(mutex_);
  collectors_ = std::move(collectors);
}

// Each family's samples must stay together, so the operations are walked once per family while the
// mutex is held.
std::string Metrics::Exposition() const {
  MetricsText out;
  std::vector<Collector> collectors;
  {
    std::lock_guard lock(mutex_);
    // The collectors are copied under the lock and run only after it is released. A collector can
    // therefore call RecordCall or SetCollectors without deadlocking on the non-recursive mutex.
    collectors = collectors_;
    out.Family("radod_soap_calls_total", "counter",
               "SOAP calls answered, by interface and operation.");
    for (const auto& [key, op] : operations_)
      out.Sample("radod_soap_calls_total", Labels(key.first, key.second),
                 static_cast<double>(op.calls));
    out.Family("radod_soap_faults_total", "counter",
               "SOAP calls answered with a fault, by interface and operation.");
    for (const auto& [key, op] : operations_)
      out.Sample("radod_soap_faults_total", Labels(key.first, key.second),
                 static_cast<double>(op.faults));
    out.Family("radod_soap_call_duration_seconds", "histogram",
               "Time from a decoded request to its encoded answer.");
    const auto& bounds = Buckets();
    for (const auto& [key, op] : operations_) {
      const std::string labels = Labels(key.first, key.second);
      uint64_t cumulative = 0;
      // Stored counts are per bucket, and this loop adds them up. Counts 1, 0, 2 print as le 0.001
      // at 1, le 0.0025 at 1 and le 0.005 at 3, and the +Inf sample always equals calls.
      for (size_t i = 0; i <= bounds.size(); ++i) {
        cumulative += op.buckets[i];
        const std::string le = i < bounds.size() ? Number(bounds[i]) : "+Inf";
        out.Sample("radod_soap_call_duration_seconds_bucket", labels + ",le=\"" + le + "\"",
                   static_cast<double>(cumulative));
      }
      out.Sample("radod_soap_call_duration_seconds_sum", labels, op.seconds);
      out.Sample("radod_soap_call_duration_seconds_count", labels, static_cast<double>(op.calls));
    }
  }
  for (const Collector& collect : collectors) collect(out);
  return out.Text();
}

}  // namespace radod::soap

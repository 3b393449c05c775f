// sd_notify of libsystemd.
#include "host/service_notify.h"

#include <systemd/sd-daemon.h>

#include <string>

namespace radod::host {

// Sends readiness and the status text in one message, as two newline-separated assignments.
void NotifyReady(std::string_view status) {
  sd_notify(0, ("READY=1\nSTATUS=" + std::string(status)).c_str());
}

void NotifyStopping() { sd_notify(0, "STOPPING=1"); }

void NotifyWatchdog() { sd_notify(0, "WATCHDOG=1"); }

std::optional<std::chrono::milliseconds> WatchdogPeriod() {
  uint64_t usec = 0;
  if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0) return std::nullopt;
  // The interval comes in microseconds, so dividing by 2000 halves it and converts it to
  // milliseconds: 30000000 µs gives 15000 ms. The floor of 1 ms keeps a tiny interval from giving
  // a zero period.
  return std::chrono::milliseconds(std::max<uint64_t>(usec / 2000, 1));
}

}  // namespace radod::host

// Messages to the service manager when systemd runs the server as a Type=notify unit: READY
// once the pool is open and the listener accepts, STOPPING when a stop begins, and the
// watchdog while it serves. Outside systemd (no NOTIFY_SOCKET) every call does nothing.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace radod::host {

void NotifyReady(std::string_view status);
void NotifyStopping();
void NotifyWatchdog();
// How often to send the watchdog: half the interval systemd asks for, or none when the
// watchdog is off or meant for another process.
std::optional<std::chrono::milliseconds> WatchdogPeriod();

}  // namespace radod::host

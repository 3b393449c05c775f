// Boot keys of the operator's side of the server: monitoring pages, TLS on the listening port
// and the drain time of a stop.
#pragma once

#include <chrono>
#include <filesystem>

#include "host/boot_settings.h"

namespace radod::host {

// MONITORING: "N" turns GET /health and GET /metrics off; any other value or none keeps them.
bool MonitoringEnabled(const BootSettings& boot);

// TLSCERT (PEM certificate chain) and TLSKEY (PEM private key); a relative path is taken
// from the executable's folder. Both empty: plain HTTP.
struct TlsFiles {
  std::filesystem::path certificateChain;
  std::filesystem::path privateKey;
};
TlsFiles ListenerTlsFiles(const BootSettings& boot, const std::filesystem::path& exeDir);

// STOPTO: seconds that calls in progress get to finish after a stop signal (default 10).
std::chrono::seconds DrainTime(const BootSettings& boot);

}  // namespace radod::host

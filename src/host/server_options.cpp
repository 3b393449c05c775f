// Reading the operator keys of the boot file.
#include "host/server_options.h"

#include "common/text.h"

namespace radod::host {
namespace {

// Used when STOPTO is missing, not a number, or outside 0..3600.
constexpr std::chrono::seconds kDefaultDrainTime{10};

std::filesystem::path FromExecutableDir(const std::string& value,
                                        const std::filesystem::path& exeDir) {
  const std::string path(Trim(value));
  // Empty after trimming means not configured. It gives an empty path, not the executable folder.
  if (path.empty()) return {};
  const std::filesystem::path p(path);
  // "certs/a.pem" with folder /opt/radod gives /opt/radod/certs/a.pem; an absolute value is kept
  // as it is.
  return p.is_absolute() ? p : exeDir / p;
}

}  // namespace

bool MonitoringEnabled(const BootSettings& boot) {
  // Compared without regard to case after trimming, so " n " also turns monitoring off.
  return !IEquals(Trim(boot.Value("MONITORING")), "N");
}

TlsFiles ListenerTlsFiles(const BootSettings& boot, const std::filesystem::path& exeDir) {
  return {FromExecutableDir(boot.Value("TLSCERT"), exeDir),
          FromExecutableDir(boot.Value("TLSKEY"), exeDir)};
}

std::chrono::seconds DrainTime(const BootSettings& boot) {
  const auto seconds = TryParseInt(Trim(boot.Value("STOPTO")));
  // STOPTO=0 means no drain at all; 7200 falls back to 10, not to 3600.
  if (!seconds || *seconds < 0 || *seconds > 3600) return kDefaultDrainTime;
  return std::chrono::seconds(*seconds);
}

}  // namespace radod::host

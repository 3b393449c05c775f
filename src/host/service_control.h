// Service mode on Linux: a systemd unit named after the instance stands for the registered
// service. INSTALL and UNINSTALL write and remove it; the process runs in service mode when
// systemd started it and it runs as the unit's configured user.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/startup_log.h"

namespace radod::host {

struct CommandLine {
  bool install = false;
  bool uninstall = false;
  bool silent = false;
};

// Switches introduced by "/", "-" or "\", in any letter case.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
inline bool IsInstallRun(const CommandLine& cmd) { return cmd.install || cmd.uninstall; }

// The folder of the unit files: $RADOD_SYSTEMD_DIR, or /etc/systemd/system.
std::filesystem::path UnitFolder();
std::filesystem::path UnitPath(std::string_view instanceName);

// Decides service mode, logging each step to the start-up log.
bool DetectServiceMode(StartupLog& log, std::string_view instanceName);

// Writes or removes the unit; the result is the confirmation text (or the failure text) and
// whether it succeeded.
struct ServiceCommandResult {
  bool ok;
  std::string message;
};
ServiceCommandResult InstallService(std::string_view instanceName,
                                    const std::filesystem::path& executable);
ServiceCommandResult UninstallService(std::string_view instanceName);

// The name of the user the process runs as.
std::string CurrentUserName();

}  // namespace radod::host

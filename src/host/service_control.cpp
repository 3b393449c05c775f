// systemd unit files standing in for service registration: a Type=notify unit whose process
// reports readiness, stopping and the watchdog, with time to drain calls on stop.
#include "host/service_control.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "common/errors.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "host/server_options.h"

namespace radod::host {
namespace {

// Allows only letters, digits, '-', '_', '.' and '@', with no leading dot. The name therefore
// forms a single file name in the unit folder, with no path separator.
bool ValidUnitName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (const char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_' || c == '.' || c == '@'))
      return false;
  return true;
}

// Runs systemctl with fixed arguments (no shell) when systemd manages this machine and the
// unit lives in the system folder; a unit written elsewhere (tests) is left to its owner.
void Systemctl(std::initializer_list<const char*> args) {
  // Any RADOD_SYSTEMD_DIR, even an empty one, suppresses systemctl, while UnitFolder uses
  // /etc/systemd/system when it is empty.
  if (std::getenv("RADOD_SYSTEMD_DIR") != nullptr) return;
  std::error_code ec;
  // This directory exists only when systemd is the running init.
  if (!std::filesystem::exists("/run/systemd/system", ec)) return;
  // execvp takes an array of mutable char pointers; the strings are not changed.
  std::vector<char*> argv{const_cast<char*>("systemctl")};
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  // If fork fails, the command is skipped. The child exits with 127 when systemctl cannot be run,
  // and no exit status is examined.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execvp("systemctl", argv.data());
    ::_exit(127);
  }
  // Waiting keeps the steps in order: daemon-reload ends before enable, and disable ends before
  // the file is removed.
  if (pid > 0) ::waitpid(pid, nullptr, 0);
}

// The pattern takes two %s: the instance, then the error text.
std::string FailureText(const char* pattern, std::string_view instance, std::string_view error) {
  return FormatMessage(pattern, {instance, error});
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cmd;
  for (const std::string& arg : args) {
    // Switches start with '/', '-' or '\'. Arguments shorter than two characters or without a
    // prefix are ignored, so "-install" sets install but "install" does nothing.
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-' && arg[0] != '\\')) continue;
    const std::string_view name = std::string_view(arg).substr(1);
    if (IEquals(name, "INSTALL")) cmd.install = true;
    if (IEquals(name, "UNINSTALL")) cmd.uninstall = true;
    // Both INSTALL and UNINSTALL may be set; main then installs.
    if (IEquals(name, "SILENT")) cmd.silent = true;
  }
  return cmd;
}

std::filesystem::path UnitFolder() {
  // Only a non-empty override replaces the system folder.
  if (const char* dir = std::getenv("RADOD_SYSTEMD_DIR"); dir != nullptr && *dir != '\0')
    return dir;
  return "/etc/systemd/system";
}

std::filesystem::path UnitPath(std::string_view instanceName) {
  return UnitFolder() / (std::string(instanceName) + ".service");
}

std::string CurrentUserName() {
  // Name of the effective user; empty when the uid has no passwd entry.
  if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
  return {};
}

bool DetectServiceMode(StartupLog& log, std::string_view instanceName) {
  log.Log("OpenSCManager");
  std::error_code ec;
  // Without a unit folder the process cannot be a service.
  if (!std::filesystem::is_directory(UnitFolder(), ec)) {
    log.Log("Mgr = 0");
    return false;
  }
  log.Log("Mgr <> 0");
  const auto unit = UnitPath(instanceName);
  // The name is validated first, so one containing '/' never probes a path outside the folder.
  const bool exists = ValidUnitName(instanceName) && std::filesystem::exists(unit, ec);
  log.Log("Svc = " + std::string(exists ? "1" : "0"));
  if (!exists) return false;

  log.Log("QueryServiceConfig");
  // User= of the [Service] section, as InstallService writes it.
  std::string account = IniValue(ReadIniSection(unit, "Service"), "User");
  log.Log("ServiceStartName = " + account);
  // A unit without a user runs as the system account.
  if (account.empty() || IEquals(account, "LocalSystem")) account = "root";
  const std::string user = CurrentUserName();
  log.Log("UserName = " + user + ", ServiceStartName = " + account);
  const char* invocation = std::getenv("INVOCATION_ID");
  // systemd sets INVOCATION_ID for the processes it starts. The same binary started from a shell
  // lacks it and runs in normal mode.
  const bool underSystemd = invocation != nullptr && *invocation != '\0';
  // Both conditions must hold. A root shell with the unit present but no INVOCATION_ID gives
  // false.
  return underSystemd && IEquals(user, account);
}

ServiceCommandResult InstallService(std::string_view instanceName,
                                    const std::filesystem::path& executable) {
  constexpr const char* kFailed = "Service \"%s\" failed to install with error: \"%s\"";
  if (!ValidUnitName(instanceName))
    return {false,
            FailureText(kFailed, instanceName, "the instance name is not a valid unit name")};
  const auto unit = UnitPath(instanceName);
  {
    // An existing unit is overwritten. The inner scope closes the stream, so the file is complete
    // before systemctl reads it.
    std::ofstream out(unit, std::ios::trunc);
    // Type=notify with NotifyAccess=main matches the readiness, stopping and watchdog messages
    // main sends. TimeoutStopSec is the drain time plus 5, so STOPTO=10 gives 15 and systemd does
    // not kill the process before the drain ends. User is the installing user, which
    // DetectServiceMode compares against later.
    out << "[Unit]\n"
        << "Description=" << instanceName << "\n"
        << "After=network.target\n\n"
        << "[Service]\n"
        << "Type=notify\n"
        << "NotifyAccess=main\n"
        << "WatchdogSec=30\n"
        << "Restart=on-failure\n"
        << "User=" << CurrentUserName() << "\n"
        << "WorkingDirectory=" << executable.parent_path().string() << "\n"
        << "ExecStart=" << executable.string() << "\n"
        << "KillSignal=SIGTERM\n"
        << "TimeoutStopSec=" << DrainTime(BootSettings::Instance()).count() + 5 << "\n\n"
        << "[Install]\n"
        << "WantedBy=multi-user.target\n";
    // Checked after the writes, so a failed open or a failed write both give the error.
    if (!out) return {false, FailureText(kFailed, instanceName, "cannot write " + unit.string())};
  }
  // The reload makes systemd read the new file before enable refers to it.
  Systemctl({"daemon-reload"});
  // The temporary path from filename() lives until the end of the full expression, so c_str stays
  // valid while Systemctl runs.
  Systemctl({"enable", unit.filename().c_str()});
  return {true, "Service installed successfully"};
}

ServiceCommandResult UninstallService(std::string_view instanceName) {
  constexpr const char* kFailed = "Service \"%s\" failed to uninstall with error: \"%s\"";
  if (!ValidUnitName(instanceName))
    return {false,
            FailureText(kFailed, instanceName, "the instance name is not a valid unit name")};
  const auto unit = UnitPath(instanceName);
  std::error_code ec;
  // A missing unit is reported as an error, not treated as already uninstalled.
  if (!std::filesystem::exists(unit, ec))
    return {false, FailureText(kFailed, instanceName, "the service does not exist")};
  Systemctl({"disable", unit.filename().c_str()});
  // remove returns false when nothing was removed, and ec carries the OS error when there is one.
  if (!std::filesystem::remove(unit, ec) || ec)
    return {false, FailureText(kFailed, instanceName,
                               ec ? ec.message() : "cannot remove " + unit.string())};
  // The reload after removal makes systemd drop the deleted unit.
  Systemctl({"daemon-reload"});
  return {true, "Service uninstalled successfully"};
}

}  // namespace radod::host

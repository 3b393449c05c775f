// Entry point of the server: boot file, run mode, single instance, then the listener; runs
// until SIGTERM or SIGINT, lets calls in progress finish and stops the listener before
// anything beneath it.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/day_log.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/ids/lcktrans_bodm.h"
#include "data/pool/pool_manager.h"
#include "data/schema/installer.h"
#include "data/schema/query_role.h"
#include "host/boot_settings.h"
#include "host/executable.h"
#include "host/instance_lock.h"
#include "host/instance_name.h"
#include "host/monitoring_probes.h"
#include "host/server_options.h"
#include "host/service_control.h"
#include "host/service_notify.h"
#include "host/startup_log.h"
#include "security/password_hash.h"
#include "services/branch/branch_service.h"
#include "services/headoffice/headoffice_service.h"
#include "settings/process_settings.h"
#include "soap/http_listener.h"
#include "soap/metrics.h"
#include "soap/monitoring.h"
#include "soap/soap_dispatcher.h"

using namespace radod;

namespace {

// Blocks the stop signals in every thread so that the main thread can wait for them.
sigset_t BlockStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

// Waits for a stop signal; under a systemd watchdog it meanwhile reports that the listener
// still accepts, at the period systemd asks for.
void WaitForStop(const sigset_t& set, const soap::HttpListener& listener) {
  const auto period = host::WatchdogPeriod();
  if (!period) {
    int sig = 0;
    sigwait(&set, &sig);
    return;
  }
  for (;;) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*period);
    const timespec wait{static_cast<time_t>(seconds.count()),
                        static_cast<long>(std::chrono::nanoseconds(*period - seconds).count())};
    if (sigtimedwait(&set, nullptr, &wait) > 0) return;
    if (listener.Responsive(*period)) host::NotifyWatchdog();
  }
}

// The data-module pool, registered as the process's pool while it exists.
struct Pool {
  Pool()
      : manager(data::pool::PoolSettings::FromBoot(
                    [](std::string_view key) -> std::optional<std::string> {
                      std::string value = host::BootSettings::Instance().Value(key);
                      if (value.empty()) return std::nullopt;
                      return value;
                    }),
                host::ExecutableDir()) {
    data::pool::SetPoolManager(&manager);
  }
  ~Pool() {
    data::pool::SetPoolManager(nullptr);
    settings::ClearProcessSettings();
    data::ids::FreeLockTransBODM();
  }
  // Opens the first item; a new, empty database gets the schema and its bootstrap rows there,
  // then the process-wide settings and the user-lock registry are loaded through it.
  void Start() {
    manager.Initialize([this](data::pool::TDM& first) {
      if (!data::schema::HasSchema(first.dbKiv()))
        data::schema::EnsureSchema(first.dbKiv(), InstallOptions());
      data::schema::UpgradeSchema(first.dbKiv());
      queryRole = data::schema::EnsureQueryRole(first.dbKiv());
      superuser = data::schema::IsSuperuser(first.dbKiv());
      settings::LoadProcessSettings(first);
      data::ids::CreateLockTransBODM(first);
    });
  }

  // The administrator of a new database: its initial password is RADOD_ADMIN_PASSWORD, or
  // else the user name itself, which the first login must change. RADOD_DEMO=D adds the demo
  // data set.
  static data::schema::InstallOptions InstallOptions() {
    data::schema::InstallOptions options;
    const char* password = std::getenv("RADOD_ADMIN_PASSWORD");
    const std::string initial =
        password != nullptr && *password != '\0' ? password : options.adminUser;
    options.adminPasswordHash = security::HashPassword(initial, true);
    const char* demo = std::getenv("RADOD_DEMO");
    options.loadDemo = demo != nullptr && std::string_view(demo) == "D";
    return options;
  }

  // Warnings about the database role: a superuser can reach files and programs of the
  // database host; without the restricted role the query tool refuses to run.
  void WarnAboutDatabaseRole(host::StartupLog& log) const {
    std::vector<std::string> warnings;
    if (superuser)
      warnings.push_back(
          "WARNING: the database user is a superuser; give the server an ordinary role (README)");
    if (!queryRole.ready) warnings.push_back("WARNING: GetSQL is not available: " + queryRole.note);
    for (const std::string& warning : warnings) {
      log.Log(warning);
      std::fprintf(stderr, "%s\n", warning.c_str());
      DayLog::Named("radod_log_").Write(warning);
    }
  }

  data::pool::TPoolManager manager;
  data::schema::QueryRoleSetup queryRole;
  bool superuser = false;
};

// The server proper: the operation registrations, the web module with the monitoring pages
// (unless MONITORING is "N") and the listener (over TLS when TLSCERT and TLSKEY are given).
struct Server {
  Server(uint16_t port, data::pool::TPoolManager& pool)
      : dispatcher(Registrations()),
        monitoring(host::MonitoringEnabled(host::BootSettings::Instance())
                       ? std::make_unique<soap::Monitoring>(host::PoolHealthProbe(pool))
                       : nullptr),
        webModule(dispatcher, host::BootSettings::Instance().Value("DEBUGLOG") == "D",
                  monitoring.get()),
        listener(Options(port), [this](const soap::WebRequest& r) { return webModule.Handle(r); }) {
    if (monitoring) soap::Metrics::Instance().SetCollectors(host::ServerCollectors(pool));
  }
  ~Server() { soap::Metrics::Instance().SetCollectors({}); }

  static const soap::ServiceRegistry& Registrations() {
    static const soap::ServiceRegistry registry = [] {
      soap::ServiceRegistry r;
      services::branch::RegisterBranchService(r);
      services::headoffice::RegisterHeadOfficeService(r);
      return r;
    }();
    return registry;
  }
  static soap::ListenerOptions Options(uint16_t port) {
    soap::ListenerOptions options;
    options.port = port;
    const host::TlsFiles tls =
        host::ListenerTlsFiles(host::BootSettings::Instance(), host::ExecutableDir());
    options.tlsCertificateChain = tls.certificateChain;
    options.tlsPrivateKey = tls.privateKey;
    return options;
  }
  void Activate() {
    listener.Activate();
    std::printf("%s listening on %s://0.0.0.0:%u/\n", host::GetInstanceName().c_str(),
                listener.Secure() ? "https" : "http", listener.Port());
    std::fflush(stdout);
    host::NotifyReady("listening on port " + std::to_string(listener.Port()));
  }
  // Serves until a stop signal, then lets the calls in progress finish within the drain time.
  // A call still running at its end is left to the database: the process ends at once, and
  // the database rolls back whatever that call had not committed.
  void ServeUntilStopped(const sigset_t& stopSignals, host::StartupLog& log) {
    WaitForStop(stopSignals, listener);
    host::NotifyStopping();
    if (listener.Stop(host::DrainTime(host::BootSettings::Instance()))) return;
    log.Log("Stop: calls still running after the drain time");
    log.AddEmptyLine();
    log.SaveIfMarked();
    std::fflush(nullptr);
    std::_Exit(1);
  }

  soap::SoapDispatcher dispatcher;
  std::unique_ptr<soap::Monitoring> monitoring;
  soap::WebModule webModule;
  soap::HttpListener listener;
};

}  // namespace

int main(int argc, char** argv) {
  const sigset_t stopSignals = BlockStopSignals();
  host::SetExecutablePath(argc > 0 ? argv[0] : nullptr);
  const std::vector<std::string> args(argv + 1, argv + argc);

  // Boot settings and the listener port come first: without a valid ASPORT nothing starts.
  auto& boot = host::BootSettings::Instance();
  boot.Load(host::ExecutableDir() / host::kBootFileName);
  const host::CommandLine cmd = host::ParseCommandLine(args);
  uint16_t port = 0;
  try {
    port = host::ListenerPort(boot);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }

  host::ClearInstanceNameCache();
  const std::string instance = host::GetInstanceName();
  host::StartupLog log(host::ExecutableDir());
  log.Log("Startup");
  const bool isService = host::DetectServiceMode(log, instance);
  const bool installing = host::IsInstallRun(cmd);
  log.Log(std::string("IsService = ") + (isService ? "True" : "False") +
          ", Installing = " + (installing ? "True" : "False"));

  host::InstanceLock instanceLock;
  if (!installing) {
    log.Log("CreateMutex");
    bool acquired = false;
    try {
      acquired = instanceLock.TryAcquire(instance);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return 1;
    }
    if (!acquired) {
      log.Log("ERROR_ALREADY_EXISTS");
      if (!isService)
        std::fprintf(stderr, "%s\n", FormatMessage(ec::AlreadyRunning.text, {instance}).c_str());
      return 1;
    }
    log.Log("CreateMutext OK");
  }

  int exitCode = 0;
  try {
    if (installing || isService) {
      log.Log("SvcMgr Initialize");
      log.Log("CreateNew");
      if (installing) {
        log.Log("Installed");
        const auto result = cmd.install ? host::InstallService(instance, host::ExecutablePath())
                                        : host::UninstallService(instance);
        log.Log("SvcMgr.Run");
        if (!result.ok || !cmd.silent)
          std::fprintf(result.ok ? stdout : stderr, "%s\n", result.message.c_str());
        exitCode = result.ok ? 0 : 1;
      } else {
        Pool pool;
        Server server(port, pool.manager);
        log.Log("PoolManager");
        pool.Start();
        pool.WarnAboutDatabaseRole(log);
        log.Log("WebBroker");
        server.Activate();
        log.Log("SvcMgr.Run");
        server.ServeUntilStopped(stopSignals, log);
      }
    } else {
      log.Log("Normal");
      Pool pool;
      Server server(port, pool.manager);
      pool.Start();
      pool.WarnAboutDatabaseRole(log);
      server.Activate();
      server.ServeUntilStopped(stopSignals, log);
    }
  } catch (const std::exception& error) {
    log.Log(error.what());
    std::fprintf(stderr, "%s\n", error.what());
    exitCode = 1;
  }
  log.AddEmptyLine();
  log.SaveIfMarked();
  return exitCode;
}

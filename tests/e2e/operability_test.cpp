// The operator's side of the real server: the metrics and health pages, readiness, stopping
// and watchdog messages to a notify socket, TLS key problems at start-up, and a stop signal
// that lets a call in progress answer.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <regex>
#include <thread>

#include "support/db_backends.h"
#include "support/http_client.h"
#include "support/private_postgres.h"
#include "support/server_instance.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using namespace std::chrono_literals;

// Tests that log in start the server with this environment, and Login uses the POSLOVALNICA user
// with it.
const std::map<std::string, std::string> kDemo{{"RADOD_DEMO", "D"}};

// The value of one sample of the exposition text ("name{labels}"), or -1 when absent.
double Sample(const std::string& metrics, const std::string& series) {
  // The search includes the leading newline and trailing space so only a whole series name
  // matches; skipping series.size() + 2 lands on the number, so for "\nradod_sessions_open 1" the
  // 19-character name plus 2 points at "1".
  const size_t at = metrics.find("\n" + series + " ");
  if (at == std::string::npos) return -1;
  return std::stod(metrics.substr(at + series.size() + 2));
}

// Labels in the order interface then operation, for example
// radod_soap_calls_total{interface="IKIVPoslovalnica",operation="Login"}.
std::string BranchSeries(const std::string& name, const std::string& operation) {
  return name + "{interface=\"IKIVPoslovalnica\",operation=\"" + operation + "\"}";
}

// The bare SID is returned; callers add the SID= prefix themselves.
std::string Login(int port) {
  const SoapReply r =
      CallSoap(port, kBranchNamespace, "Login",
               {{"AUsername", "POSLOVALNICA"}, {"APassword", "Demo.2026"}, {"ASID", ""}});
  EXPECT_EQ(r.status, 200) << r.body;
  return SidOfLoginPacket(r.Value("return"));
}

TEST(Monitoring, MetricsCountCallsAndFaultsAndShowNoUserData) {
  ServerInstance server;
  server.Start(kDemo);
  const int port = server.Port();
  const std::string sid = Login(port);
  // GetVersion needs no session; a SID of 32 zeros makes GetNoviObrasci fail, so that operation
  // counts two calls and one fault.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(CallSoap(port, kBranchNamespace, "GetVersion").status, 200);
  EXPECT_EQ(CallSoap(port, kBranchNamespace, "GetNoviObrasci", {}, "SID=" + sid).status, 200);
  EXPECT_TRUE(CallSoap(port, kBranchNamespace, "GetNoviObrasci", {}, "SID=" + std::string(32, '0'))
                  .IsFault());

  const HttpResponse page = HttpRequest(port, "GET", "/metrics");
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.headers.at("content-type").rfind("text/plain; version=0.0.4", 0), 0u);
  const std::string& m = page.body;
  EXPECT_EQ(Sample(m, BranchSeries("radod_soap_calls_total", "GetVersion")), 2) << m;
  EXPECT_EQ(Sample(m, BranchSeries("radod_soap_faults_total", "GetVersion")), 0);
  EXPECT_EQ(Sample(m, BranchSeries("radod_soap_calls_total", "GetNoviObrasci")), 2);
  EXPECT_EQ(Sample(m, BranchSeries("radod_soap_faults_total", "GetNoviObrasci")), 1);
  // The single Login is the one made above.
  EXPECT_EQ(Sample(m, BranchSeries("radod_soap_calls_total", "Login")), 1);
  // The histogram's count and its +Inf bucket both equal the two GetVersion calls.
  EXPECT_EQ(Sample(m, BranchSeries("radod_soap_call_duration_seconds_count", "GetVersion")), 2);
  EXPECT_EQ(Sample(m,
                   "radod_soap_call_duration_seconds_bucket{interface=\"IKIVPoslovalnica\","
                   "operation=\"GetVersion\","
                   "le=\"+Inf\"}"),
            2);
  // One open session, from the login above; no pool item is busy between calls.
  EXPECT_EQ(Sample(m, "radod_sessions_open"), 1);
  EXPECT_EQ(Sample(m, "radod_pool_items_in_use"), 0);
  EXPECT_EQ(Sample(m, "radod_pool_refused_total"), 0);
  EXPECT_GE(Sample(m, "radod_pool_items"), 1);
  // The start time is in seconds since the epoch, so it must be at least this large.
  EXPECT_GT(Sample(m, "process_start_time_seconds"), 1.7e9);
  EXPECT_TRUE(std::regex_search(
      m, std::regex("\nradod_build_info\\{version=\"[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\"\\} 1\n")));
  // Neither the session id nor the user name may appear anywhere on the page.
  EXPECT_EQ(m.find(sid), std::string::npos);
  EXPECT_EQ(m.find("POSLOVALNICA"), std::string::npos);

  // Calls move the counters; the next scrape sees them.
  EXPECT_EQ(CallSoap(port, kBranchNamespace, "GetVersion").status, 200);
  // A fresh scrape sees the third GetVersion.
  EXPECT_EQ(Sample(HttpRequest(port, "GET", "/metrics").body,
                   BranchSeries("radod_soap_calls_total", "GetVersion")),
            3);

  const HttpResponse health = HttpRequest(port, "GET", "/health");
  EXPECT_EQ(health.status, 200);
  // The body is compared exactly, trailing newline included.
  EXPECT_EQ(health.body, "{\"status\":\"ok\",\"database\":\"up\"}\n");
}

TEST(Monitoring, BootKeyTurnsBothPagesOff) {
  // With MONITORING=N both paths still answer 200, but with the HTML service listing and no radod_
  // series.
  ServerInstance server({"MONITORING=N"});
  server.Start();
  for (const char* path : {"/metrics", "/health"}) {
    const HttpResponse r = HttpRequest(server.Port(), "GET", path);
    EXPECT_EQ(r.status, 200) << path;
    EXPECT_EQ(r.headers.at("content-type").rfind("text/html", 0), 0u)
        << path;  // the service listing
    EXPECT_EQ(r.body.find("radod_"), std::string::npos);
  }
}

TEST(Monitoring, HealthFollowsThePostgresServerWithoutARestart) {
  testing::PrivatePostgres postgres;
  // A small pool with a one-second request timeout, so calls against a stopped database fail
  // quickly.
  ServerInstance server({"MINCON=1", "MAXCON=2", "REQTO=1"});
  server.UseDatabase(
      {"KIV", data::db::Backend::PostgreSQL, postgres.ConnectionString(), "POSTGRESQL"}, "radod");
  server.Start(kDemo);
  EXPECT_EQ(HttpRequest(server.Port(), "GET", "/health").status, 200);

  // The health page follows the database on the next request, with no restart of the server.
  postgres.Stop();
  const HttpResponse down = HttpRequest(server.Port(), "GET", "/health");
  EXPECT_EQ(down.status, 503);
  EXPECT_EQ(down.body, "{\"status\":\"unavailable\",\"database\":\"down\"}\n");
  // A call meanwhile fails with a fault, and the metrics page still answers.
  EXPECT_TRUE(CallSoap(server.Port(), kBranchNamespace, "Login",
                       {{"AUsername", "POSLOVALNICA"}, {"APassword", "Demo.2026"}, {"ASID", ""}})
                  .IsFault());
  EXPECT_EQ(HttpRequest(server.Port(), "GET", "/metrics").status, 200);

  postgres.Start();
  int status = 0;
  // Up to 40 tries 250 ms apart, about ten seconds for the pool to reconnect.
  for (int i = 0; i < 40 && status != 200; ++i) {
    status = HttpRequest(server.Port(), "GET", "/health").status;
    if (status != 200) std::this_thread::sleep_for(250ms);
  }
  EXPECT_EQ(status, 200) << "health did not return after the database came back";
  // A real login proves calls work again, not only the health page.
  EXPECT_FALSE(Login(server.Port()).empty());
}

// A datagram socket standing in for systemd's notify socket.
class NotifySocket {
 public:
  // The path is copied with snprintf, so a path longer than sun_path is cut off; bind must succeed
  // for the server to reach it.
  explicit NotifySocket(const std::filesystem::path& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ~NotifySocket() {
    ::close(fd_);
    // The socket file is removed so a later bind on the same path can succeed.
    std::filesystem::remove(path_);
  }
  // The next message, or empty after timeout.
  std::string Next(std::chrono::milliseconds timeout) {
    // Each call waits up to the timeout for one datagram and returns at most 1024 bytes of it; a
    // timeout or poll error gives an empty string.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return {};
    char buf[1024];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  }

 private:
  std::filesystem::path path_;
  int fd_;
};

TEST(ServiceManager, ReadyWatchdogAndStoppingReachTheNotifySocket) {
  ServerInstance server;
  NotifySocket notify(server.Folder() / "notify.sock");
  // WATCHDOG_USEC 300000 is 0.3 seconds, so two pings should arrive well within the ten one-second
  // waits below.
  server.Start(
      {{"NOTIFY_SOCKET", (server.Folder() / "notify.sock").string()}, {"WATCHDOG_USEC", "300000"}});
  const std::string ready = notify.Next(2s);
  // The first message must begin with READY=1 followed by the status line naming the bound port.
  EXPECT_EQ(ready.rfind("READY=1\nSTATUS=listening on port " + std::to_string(server.Port()), 0),
            0u)
      << ready;
  // The server already answers when READY arrives.
  EXPECT_EQ(CallSoap(server.Port(), kBranchNamespace, "GetVersion").status, 200);
  int pings = 0;
  // Messages other than WATCHDOG=1 are read and skipped.
  for (int i = 0; i < 10 && pings < 2; ++i)
    if (notify.Next(1s) == "WATCHDOG=1") ++pings;
  EXPECT_EQ(pings, 2);

  // Stop blocks until the process ends, so it runs on another thread while this one reads
  // STOPPING=1 from the socket.
  std::thread stopper([&] { EXPECT_EQ(server.Stop(), 0); });
  std::string message;
  for (int i = 0; i < 10 && message != "STOPPING=1"; ++i) message = notify.Next(1s);
  stopper.join();
  EXPECT_EQ(message, "STOPPING=1");
}

TEST(ServiceManager, InstalledUnitIsANotifyUnitWithAWatchdog) {
  // With STOPTO=20 the installed unit must carry TimeoutStopSec=25 and WatchdogSec=30.
  ServerInstance server({"STOPTO=20"});
  const std::string unitDir = (server.Folder() / "units").string();
  std::filesystem::create_directories(unitDir);
  // RADOD_SYSTEMD_DIR points the install at the server's own folder, so the test can read the unit
  // it wrote.
  ASSERT_EQ(server.RunToExit({"-install", "-silent"}, {{"RADOD_SYSTEMD_DIR", unitDir}}).exitCode,
            0);
  const std::string unit = server.ReadFile("units/" + server.InstanceName() + ".service");
  for (const char* line :
       {"\nType=notify\n", "\nNotifyAccess=main\n", "\nWatchdogSec=30\n", "\nTimeoutStopSec=25\n"})
    EXPECT_NE(unit.find(line), std::string::npos) << line << unit;
}

TEST(Tls, UnusableKeyFilesStopTheStartWithAClearMessage) {
  ServerInstance server;
  server.WriteFile("bad.pem", "not a key\n");
  struct Case {
    std::vector<std::string> boot;
    std::string message;
  };
  // A missing chain file, a chain that is not PEM, and a chain without a key; only the first
  // message is compared in full, the second only by its start.
  const Case cases[] = {
      {{"TLSCERT=missing.pem", "TLSKEY=bad.pem"},
       "Cannot use the TLS certificate chain '" + (server.Folder() / "missing.pem").string() +
           "': the file cannot be read"},
      {{"TLSCERT=bad.pem", "TLSKEY=bad.pem"},
       "Cannot use the TLS certificate chain '" + (server.Folder() / "bad.pem").string()},
      {{"TLSCERT=bad.pem"}, "TLS needs both TLSCERT (certificate chain) and TLSKEY (private key)"},
  };
  for (const Case& c : cases) {
    // Each case rewrites radod.boot with ASPORT=0, the instance name and its TLS lines, then runs
    // the server until it exits.
    std::string boot = "[RADOD]\nASPORT=0\nInstanceName=" + server.InstanceName() + "\n";
    for (const std::string& line : c.boot) boot += line + "\n";
    server.WriteFile("radod.boot", boot);
    const ProcessResult r = server.RunToExit();
    EXPECT_NE(r.exitCode, 0) << c.message;
    // The message must start stderr, and the server must never have reported listening.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.out.find("listening"), std::string::npos) << r.out;
  }
}

// Holds the write lock of the embedded database, so that a checked call waits in its touch.
class WriteLock {
 public:
  // A second connection to the server's kiv.db; the no-op UPDATE inside an open transaction holds
  // the write lock until Release commits.
  explicit WriteLock(const std::filesystem::path& file)
      : db_(data::db::Connection::Open({"KIV", data::db::Backend::SQLite, file.string(), "SQLITE"},
                                       "radod", "radod")) {
    db_->StartTransaction();
    db_->Execute("UPDATE SES SET CMP = CMP");  // takes the write lock
  }
  void Release() { db_->Commit(); }

 private:
  std::unique_ptr<data::db::Connection> db_;
};

TEST(Stop, AnIdleServerEndsAtOnce) {
  ServerInstance server;
  server.Start(kDemo);
  EXPECT_EQ(HttpRequest(server.Port(), "GET", "/health").status, 200);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(server.Stop(), 0);
  // An idle server has nothing to drain, so stopping takes well under 700 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 700ms);
}

TEST(Stop, ACallInProgressAnswersBeforeTheServerEnds) {
  ServerInstance server;
  server.Start(kDemo);
  const std::string sid = Login(server.Port());
  WriteLock lock(server.Folder() / "kiv.db");
  auto call = std::async(std::launch::async, [&] {
    return CallSoap(server.Port(), kBranchNamespace, "GetNoviObrasci", {}, "SID=" + sid);
  });
  // Half a second is allowed for the call to reach the locked database and wait there.
  std::this_thread::sleep_for(500ms);  // the call now waits for the lock
  auto stopped = std::async(std::launch::async, [&] { return server.Stop(); });
  // Stop must still be running after 500 ms, because the server waits for the call in progress.
  EXPECT_EQ(stopped.wait_for(500ms), std::future_status::timeout)
      << "the server ended under a running call";
  lock.Release();
  const SoapReply reply = call.get();
  EXPECT_EQ(reply.status, 200) << reply.body;
  // Once the lock is released the call gets its normal answer, and only then does the server exit
  // with code 0.
  EXPECT_EQ(reply.Value("return"), "false");
  EXPECT_EQ(stopped.get(), 0);
}

TEST(Stop, ACallBeyondTheDrainTimeIsCutOffAndTheProcessEnds) {
  // STOPTO=1 limits the wait for running calls to one second.
  ServerInstance server({"STOPTO=1"});
  server.Start(kDemo);
  const std::string sid = Login(server.Port());
  WriteLock lock(server.Folder() / "kiv.db");
  auto call = std::async(std::launch::async, [&] {
    return CallSoap(server.Port(), kBranchNamespace, "GetNoviObrasci", {}, "SID=" + sid);
  });
  std::this_thread::sleep_for(300ms);
  const auto started = std::chrono::steady_clock::now();
  // Exit code 1 marks a stop that had to cut a call off, and it must come within three seconds.
  EXPECT_EQ(server.Stop(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  // Status 0 means the client got no HTTP answer at all; the lock is released only after that.
  EXPECT_EQ(call.get().status, 0) << "the cut-off call has no answer";
  lock.Release();
}

}  // namespace
}  // namespace radod::test

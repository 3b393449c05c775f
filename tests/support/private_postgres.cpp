// Private PostgreSQL servers for tests: initdb and pg_ctl of the newest installed version.
#include "support/private_postgres.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace radod::testing {
namespace {

// Picks the bin folder of the highest major version. The names are compared as integers, so 9
// sorts below 10.
std::string NewestBinDir() {
  std::vector<std::filesystem::path> dirs;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
    if (std::filesystem::exists(entry.path() / "bin" / "pg_ctl"))
      dirs.push_back(entry.path() / "bin");
  if (dirs.empty())
    throw std::runtime_error("no PostgreSQL server programs under /usr/lib/postgresql");
  std::sort(dirs.begin(), dirs.end(), [](const auto& a, const auto& b) {
    return std::stoi(a.parent_path().filename().string()) <
           std::stoi(b.parent_path().filename().string());
  });
  return dirs.back().string();
}

// Binding to port 0 lets the kernel choose a free port, which getsockname reports. The socket is
// closed again so PostgreSQL can bind that port.
int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(s);
  return ntohs(address.sin_port);
}

// std::system runs the command through the shell, so the redirections and the runAs_ prefix work.
// Any nonzero status throws with the command text.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

bool PostgresProgramsInstalled() {
  try {
    // NewestBinDir throws when no server programs are found.
    NewestBinDir();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

PrivatePostgres::PrivatePostgres() : binDir_(NewestBinDir()) {
  // mkdtemp replaces the XXXXXX in place, so pattern afterwards holds the name of the created
  // folder.
  char pattern[] = "/tmp/radod-pg-test.XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("cannot create a folder for PostgreSQL");
  folder_ = pattern;
  // PostgreSQL refuses to run as root. Under root the folder is therefore handed to the postgres
  // account, and every command is run through runuser.
  if (::geteuid() == 0) {
    runAs_ = "runuser -u postgres -- ";
    Run("chown postgres:postgres " + folder_);
  }
  // The port is chosen once, so Start after Stop reuses it and connection_ stays valid.
  port_ = FreePort();
  // Trust authentication with the superuser radod lets connection_ work without a password.
  Run(runAs_ + binDir_ + "/initdb -D " + folder_ +
      "/data -U radod --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null");
  Start();
  connection_ = "host=127.0.0.1 port=" + std::to_string(port_) + " user=radod dbname=postgres";
}

// Immediate mode does not wait for sessions to finish. The result is ignored so the destructor
// cannot throw, and then the folder is removed.
PrivatePostgres::~PrivatePostgres() {
  (void)std::system(
      (runAs_ + binDir_ + "/pg_ctl -D " + folder_ + "/data -m immediate stop >/dev/null 2>&1")
          .c_str());
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void PrivatePostgres::Control(const std::string& action) const {
  // -w makes pg_ctl wait until the start or stop has finished, so the caller can rely on the
  // server's state. Server output goes to the log file in the folder.
  Run(runAs_ + binDir_ + "/pg_ctl -D " + folder_ + "/data -l " + folder_ + "/log -w " + action +
      " >/dev/null");
}

void PrivatePostgres::Start() {
  // -k puts the Unix socket in the private folder, and listen_addresses keeps TCP on loopback.
  // fsync=off speeds up a cluster that is thrown away.
  Control("-o \"-p " + std::to_string(port_) + " -k " + folder_ +
          " -c listen_addresses=127.0.0.1 -c fsync=off\" start");
}

void PrivatePostgres::Stop() { Control("-m fast stop"); }

void PrivatePostgres::Restart() {
  // Fast stop disconnects every client, which is what tests of lost connections need.
  Stop();
  Start();
}

void PrivatePostgres::Execute(const std::string& sql) const {
  PGconn* conn = PQconnectdb(connection_.c_str());
  PGresult* r = PQexec(conn, sql.c_str());
  // Returned rows also count as success, so Execute can run a SELECT.
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  const std::string message = PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(conn);
  if (!ok) throw std::runtime_error("private PostgreSQL: " + message);
}

int PrivatePostgres::TerminateSessions(const std::string& applicationName) const {
  PGconn* conn = PQconnectdb(connection_.c_str());
  const char* values[] = {applicationName.c_str()};
  // One query terminates every matching backend except this connection's own and counts how many
  // pg_terminate_backend accepted.
  PGresult* r =
      PQexecParams(conn,
                   "SELECT count(*) FILTER (WHERE pg_terminate_backend(pid)) FROM pg_stat_activity "
                   "WHERE application_name = $1 AND pid <> pg_backend_pid()",
                   1, nullptr, values, nullptr, nullptr, 0);
  // -1 marks a failed query so it can be told apart from zero sessions ended.
  const int ended = PQresultStatus(r) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(r, 0, 0)) : -1;
  PQclear(r);
  PQfinish(conn);
  if (ended < 0) throw std::runtime_error("cannot end the sessions on the private PostgreSQL");
  // The ended sessions are gone once the server no longer lists them.
  for (int wait = 0; wait < 200; ++wait) {
    PGconn* check = PQconnectdb(connection_.c_str());
    PGresult* left =
        PQexecParams(check, "SELECT count(*) FROM pg_stat_activity WHERE application_name = $1", 1,
                     nullptr, values, nullptr, nullptr, 0);
    const bool gone =
        PQresultStatus(left) == PGRES_TUPLES_OK && std::atoi(PQgetvalue(left, 0, 0)) == 0;
    PQclear(left);
    PQfinish(check);
    if (gone) break;
    ::usleep(10000);
  }
  return ended;
}

}  // namespace radod::testing

// The private PostgreSQL server through initdb and pg_ctl (as user postgres when run as root).
#include "support/private_postgres.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace radod::test {
namespace {

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// The newest installed server's programs.
std::string ServerBinDir() {
  std::string best;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    const auto bin = entry.path() / "bin";
    if (std::filesystem::exists(bin / "pg_ctl") && (best.empty() || bin.string() > best))
      best = bin.string();
  }
  return best;
}

}  // namespace

PrivatePostgres::PrivatePostgres() {
  bindir_ = ServerBinDir();
  port_ = FreePort();
  char pattern[] = "/tmp/radod-pg-test.XXXXXX";
  if (bindir_.empty() || port_ == 0 || ::mkdtemp(pattern) == nullptr) return;
  folder_ = pattern;
  if (::geteuid() == 0 && std::system(("chown postgres:postgres " + folder_.string()).c_str()) != 0)
    return;
  ok_ = Run(bindir_ + "/initdb -D " + (folder_ / "data").string() +
            " -U radod --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null") == 0 &&
        Start();
}

PrivatePostgres::~PrivatePostgres() {
  if (folder_.empty()) return;
  Run(bindir_ + "/pg_ctl -D " + (folder_ / "data").string() + " -m immediate stop >/dev/null 2>&1");
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string PrivatePostgres::ConnectionString() const {
  return "host=127.0.0.1 port=" + std::to_string(port_) + " user=radod dbname=postgres";
}

bool PrivatePostgres::Stop() {
  return Run(bindir_ + "/pg_ctl -D " + (folder_ / "data").string() +
             " -m fast -w stop >/dev/null") == 0;
}

bool PrivatePostgres::Start() {
  return Run(bindir_ + "/pg_ctl -D " + (folder_ / "data").string() + " -l " +
             (folder_ / "log").string() + " -w -o \"-p " + std::to_string(port_) + " -k " +
             folder_.string() + " -c listen_addresses=127.0.0.1 -c fsync=off\" start >/dev/null") ==
         0;
}

int PrivatePostgres::Run(const std::string& command) const {
  const std::string asOwner = ::geteuid() == 0 ? "runuser -u postgres -- " + command : command;
  return std::system(asOwner.c_str());
}

}  // namespace radod::test

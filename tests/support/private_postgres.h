// A throw-away PostgreSQL server of a test's own (a cluster in a temporary folder on a free
// port), for tests that stop, restart or cut the connections of their database server.
#pragma once

#include <string>

namespace radod::testing {

// Whether the PostgreSQL server programs are installed (tests skip without them).
bool PostgresProgramsInstalled();

class PrivatePostgres {
 public:
  // Creates the cluster (superuser "radod", trust on loopback) and starts it; raises when the
  // PostgreSQL programs are missing or fail.
  PrivatePostgres();
  // Stops the server at once and removes the folder.
  ~PrivatePostgres();
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;

  // A libpq connection string of the superuser on database "postgres".
  const std::string& ConnectionString() const { return connection_; }
  void Start();
  void Stop();
  // Stops (fast mode, which ends every session) and starts again on the same port.
  void Restart();
  // Runs statements as the superuser; raises on failure.
  void Execute(const std::string& sql) const;
  // Ends every session with this application name from outside; answers how many.
  int TerminateSessions(const std::string& applicationName) const;

 private:
  void Control(const std::string& action) const;

  std::string folder_;
  std::string binDir_;
  std::string runAs_;  // "runuser -u postgres -- " when the tests run as root
  int port_ = 0;
  std::string connection_;
};

}  // namespace radod::testing

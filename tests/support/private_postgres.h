// A throw-away PostgreSQL server of one test in a temporary folder on a free port, for tests
// that stop and start the database under a running server (never the shared test server).
#pragma once

#include <filesystem>
#include <string>

namespace radod::test {

class PrivatePostgres {
 public:
  // Creates the cluster and starts it; Ok() tells whether that worked.
  PrivatePostgres();
  ~PrivatePostgres();  // stops the server at once and removes the folder
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;

  bool Ok() const { return ok_; }
  // libpq connection string of the server (user radod, database postgres).
  std::string ConnectionString() const;
  bool Stop();   // fast shutdown
  bool Start();  // again on the same port

 private:
  int Run(const std::string& command) const;

  std::filesystem::path folder_;
  std::string bindir_;
  int port_ = 0;
  bool ok_ = false;
};

}  // namespace radod::test

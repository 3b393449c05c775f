// End-to-end suites run on each backend: a real server on the embedded database of its instance
// folder, or on a fresh PostgreSQL database of its own (skipped without RADOD_TEST_PG), and the
// test's own connection to that database.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/db/connection.h"
#include "support/db_backends.h"
#include "support/server_instance.h"

namespace radod::test {

class ServerOnBackendTest : public ::testing::TestWithParam<data::db::Backend> {
 protected:
  explicit ServerOnBackendTest(std::vector<std::string> bootLines = {"DEBUGLOG=D"})
      : server_(std::move(bootLines)) {}

  // Starts the server on the test's backend with the administrator's first password and
  // connects to its database; skips the test (see IsSkipped) when the backend is unavailable.
  void StartServer();
  // A statement on the server's database; the number of rows it changed.
  int64_t Exec(const std::string& sql, data::db::ParamList params = {});
  // The first column of the first row, null when there is none.
  data::Value Scalar(const std::string& sql, data::db::ParamList params = {});

  ServerInstance server_;
  std::unique_ptr<testing::FreshDatabase> database_;  // PostgreSQL only
  data::db::AliasConfig alias_;                       // the server's database
  std::unique_ptr<data::db::Connection> db_;
};

}  // namespace radod::test

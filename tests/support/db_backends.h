// Test fixtures for database tests: every test runs once on SQLite and once on PostgreSQL
// (RADOD_TEST_PG), each time on a fresh, empty database of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/db/connection.h"

namespace radod::data {
// Readable values in test failure messages.
void PrintTo(const Value& value, std::ostream* out);
}  // namespace radod::data

namespace radod::testing {

// A temporary folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The PostgreSQL connection string for tests, or empty when RADOD_TEST_PG is unset. Its user
// is a superuser that only sets up the tests' ordinary role and schemas.
std::string TestPgConnectionString();
// The ordinary role (no superuser) that the tests' databases and servers use, created on
// first use (KIV.INI tests scramble it).
std::string TestPgUser();
// The user name of the connection string itself (the superuser).
std::string TestPgAdminUser();

// A fresh empty database: a SQLite file in a temporary folder, or a schema of its own on the
// test PostgreSQL server (dropped at the end).
class FreshDatabase {
 public:
  // asSuperuser: PostgreSQL only, the database is used with the superuser of RADOD_TEST_PG
  // instead of the ordinary test role (for tests of what a superuser server must not allow).
  explicit FreshDatabase(data::db::Backend backend, bool asSuperuser = false);
  ~FreshDatabase();
  FreshDatabase(const FreshDatabase&) = delete;
  FreshDatabase& operator=(const FreshDatabase&) = delete;

  const data::db::AliasConfig& Alias() const { return alias_; }
  const std::string& User() const { return user_; }
  std::unique_ptr<data::db::Connection> Connect() const;
  const TempDir& Folder() const { return folder_; }

 private:
  TempDir folder_;
  data::db::AliasConfig alias_;
  std::string user_;
  std::string schema_;  // PostgreSQL only
};

// Parameterised by backend; PostgreSQL cases skip when RADOD_TEST_PG is unset.
class DbTest : public ::testing::TestWithParam<data::db::Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;
  data::db::Connection& Db() { return *connection_; }
  FreshDatabase& Database() { return *database_; }
  bool IsPg() const { return GetParam() == data::db::Backend::PostgreSQL; }

 private:
  std::unique_ptr<FreshDatabase> database_;
  std::unique_ptr<data::db::Connection> connection_;
};

// A DbTest whose database has the system's schema and bootstrap rows installed (the
// administrator's stored password is the placeholder "not-a-real-hash").
class InstalledDbTest : public DbTest {
 protected:
  void SetUp() override;
};

std::string BackendName(const ::testing::TestParamInfo<data::db::Backend>& info);

}  // namespace radod::testing

// Runs the DbTest-derived suite on both backends.
#define RADOD_ON_BOTH_BACKENDS(Suite)                                                 \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                           \
                           ::testing::Values(::radod::data::db::Backend::SQLite,      \
                                             ::radod::data::db::Backend::PostgreSQL), \
                           ::radod::testing::BackendName)

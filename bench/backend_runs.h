// What the database benchmarks share: timing two bodies in turns, and running one benchmark on
// a fresh SQLite file and, when RADOD_TEST_PG is set, on a schema of its own on PostgreSQL.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "time_in_turns.h"
#include "data/db/connection.h"

namespace radod::bench {

using BackendRun = std::function<void(const char* name, std::unique_ptr<data::db::Connection>)>;

// Runs the benchmark on SQLite, then on PostgreSQL when RADOD_TEST_PG is set; tag names the
// temporary folder and schema.
inline void RunOnBackends(const std::string& tag, const BackendRun& run) {
  namespace db = data::db;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("radod-bench-" + tag + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    const db::AliasConfig alias{"KIV", db::Backend::SQLite, (dir / "bench.db").string(),
                                std::string(db::kDriverSqlite)};
    run("SQLite", db::Connection::Open(alias, "bench", ""));
  }
  std::filesystem::remove_all(dir);

  const char* pg = std::getenv("RADOD_TEST_PG");
  if (!pg || !*pg) {
    std::printf("PostgreSQL skipped: RADOD_TEST_PG is not set\n");
    return;
  }
  const std::string schema = "radod_bench_" + tag + "_" + std::to_string(getpid());
  db::AliasConfig admin{"KIV", db::Backend::PostgreSQL, pg, std::string(db::kDriverPostgres)};
  auto adminConnection = db::Connection::Open(admin, "", "");
  adminConnection->Execute("CREATE SCHEMA " + schema);
  try {
    db::AliasConfig alias = admin;
    alias.database = std::string(pg) + " options='-c search_path=" + schema + "'";
    run("PostgreSQL", db::Connection::Open(alias, "", ""));
  } catch (...) {
    adminConnection->Execute("DROP SCHEMA " + schema + " CASCADE");
    throw;
  }
  adminConnection->Execute("DROP SCHEMA " + schema + " CASCADE");
}

}  // namespace radod::bench

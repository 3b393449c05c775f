// What the database benchmarks share: timing two bodies in turns, and running one benchmark on
// a fresh SQLite file and, when RADOD_TEST_PG is set, on a schema of its own on PostgreSQL.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "data/db/connection.h"

namespace radod::bench {

// Seconds per call of each body: the bodies run in turns, each turn a few calls, and each
// keeps its best turn, so that a busy machine slows both alike.
inline std::pair<double, double> TimeInTurns(int turns, int calls,
                                             const std::function<void()>& first,
                                             const std::function<void()>& second) {
  double best[2] = {1e9, 1e9};
  const std::function<void()>* bodies[2] = {&first, &second};
  for (int turn = 0; turn < turns; ++turn)
    for (int b = 0; b < 2; ++b) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < calls; ++i) (*bodies[b])();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      best[b] = std::min(best[b], took.count() / calls);
    }
  return {best[0], best[1]};
}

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

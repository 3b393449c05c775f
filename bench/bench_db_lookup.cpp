// Key lookup by prepared statement on each backend: the raw driver is the baseline, the
// database layer is measured against it in the same run (ratio printed).
#include "bench_db_lookup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Rows in LOOKUP. Each lookup key cycles through 1..kRows, so every timed lookup finds a row.
constexpr int kRows = 10000;

// Prints both timings in nanoseconds per lookup, then layer divided by raw, so a ratio above 1 is
// the layer's cost over the bare driver.
void Report(const char* backend, double raw, double layer) {
  std::printf("%-10s raw driver %8.0f ns/lookup   layer %8.0f ns/lookup   ratio %.2f\n", backend,
              raw, layer, layer / raw);
}

}  // namespace

int main() {
  using namespace radod;
  // One database file per process id, so runs in parallel do not share it.
  const auto file = std::filesystem::temp_directory_path() /
                    ("radod-bench-lookup-" + std::to_string(::getpid()) + ".db");
  {
    auto c = data::db::Connection::Open({"KIV", data::db::Backend::SQLite, file.string(), "SQLITE"},
                                        "u", "p");
    bench::CreateLookupTable(*c, kRows);
    // SQLite does 200,000 lookups and PostgreSQL a tenth as many. Both paths first run a tenth of
    // their count untimed, so the measured calls start warm.
    const int n = 200000;
    bench::LayerLookupNs(*c, n / 10, kRows);  // warm-up
    bench::RawSqliteLookupNs(file.string(), n / 10, kRows);
    const double raw = bench::RawSqliteLookupNs(file.string(), n, kRows);
    const double layer = bench::LayerLookupNs(*c, n, kRows);
    Report("SQLite", raw, layer);
  }
  // The block above closed the layer's connection first. The -wal and -shm side files go too, and
  // removing a missing file just returns false.
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");

  const char* pg = std::getenv("RADOD_TEST_PG");
  if (!pg || !*pg) {
    std::printf("PostgreSQL skipped: RADOD_TEST_PG is not set\n");
    return 0;
  }
  // One schema per process id. The search_path option in the connection string puts LOOKUP into
  // it, for both the layer and raw libpq.
  const std::string schema = "radod_bench_" + std::to_string(::getpid());
  const std::string conninfo = std::string(pg) + " options='-c search_path=" + schema + "'";
  {
    auto admin = data::db::Connection::Open(
        {"KIV", data::db::Backend::PostgreSQL, pg, "POSTGRESQL"}, "", "");
    admin->Execute("CREATE SCHEMA " + schema);
  }
  {
    auto c = data::db::Connection::Open(
        {"KIV", data::db::Backend::PostgreSQL, conninfo, "POSTGRESQL"}, "", "");
    bench::CreateLookupTable(*c, kRows);
    const int n = 20000;
    bench::LayerLookupNs(*c, n / 10, kRows);
    bench::RawPgLookupNs(conninfo, n / 10, kRows);  // warm-up
    const double raw = bench::RawPgLookupNs(conninfo, n, kRows);
    const double layer = bench::LayerLookupNs(*c, n, kRows);
    Report("PostgreSQL", raw, layer);
  }
  // A fresh admin connection on the plain connection string drops the schema and every table in
  // it.
  auto admin =
      data::db::Connection::Open({"KIV", data::db::Backend::PostgreSQL, pg, "POSTGRESQL"}, "", "");
  admin->Execute("DROP SCHEMA " + schema + " CASCADE");
  return 0;
}

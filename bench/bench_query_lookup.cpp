// Key lookup through TFilter.FindKeyRange and a read of the row, against the same lookup
// through a prepared statement of the bare database layer; prints the ratio per backend
// (SQLite always, PostgreSQL when RADOD_TEST_PG is set).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "data/db/connection.h"
#include "data/query/filter_table.h"

namespace {

using radod::DateTime;
using radod::data::Value;
namespace db = radod::data::db;
namespace query = radod::data::query;

// Creates a 10,000-row table and times the same keyed lookups two ways on one connection. The
// first way is a TFilter opened on the table with SfOsb as its index and searched with
// FindKeyRange. The second is a single prepared db::Query reopened for each key. Time keeps the
// best per-call time of three runs. The component-to-driver ratio is printed for SQLite in a
// temporary file and, when RADOD_TEST_PG is set, for PostgreSQL in a schema that is dropped
// afterwards.
constexpr int kRows = 10000;

void Fill(db::Connection& c) {
  // The table is created outside the transaction. Row i then gets key i, KrtBnk "K" + i, a date i
  // % 365 days after the base date and VRD i * 1.25 (row 3 gives K3 and 3.75).
  c.ExecuteScript(
      "CREATE TABLE OSB (SfOsb INTEGER NOT NULL PRIMARY KEY, KrtBnk VARCHAR2(20), "
      "NZV VARCHAR2(35), DAN DATE, VRD NUMBER(15,2))");
  db::Transaction t(c);
  for (int i = 0; i < kRows; ++i)
    c.Execute("INSERT INTO OSB VALUES (:I, :K, :N, :D, :V)",
              {{"I", i},
               {"K", "K" + std::to_string(i)},
               {"N", "Stranka " + std::to_string(i) + " čšž"},
               {"D", DateTime::FromDate(2026, 1, 1).AddDays(i % 365)},
               {"V", i * 1.25}});
  t.Commit();
}

// Seconds per call of the loop body, best of three runs.
double Time(int iterations, const std::function<void(int)>& body) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) body(i);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Total time is divided by iterations, and the minimum over the three runs is kept.
    best = std::min(best, took.count() / iterations);
  }
  return best;
}

void Run(const char* name, db::Connection& c, int iterations) {
  Fill(c);
  size_t sink = 0;
  // Adds the variant index of each non-null value, so sink grows only when values are actually
  // read.
  auto read = [&sink](const Value& v) { sink += v.IsNull() ? 0 : v.Raw().index(); };

  query::TFilter table(&c, "tOsb");
  table.SetTableName("OSB");
  table.SetIndexFieldNames("SfOsb");
  table.Open();
  const double component = Time(iterations, [&](int i) {
    // 7919 shares no factor with 10000, so consecutive i visit all 10,000 keys in a scattered
    // order before repeating; for example, i = 2 gives 15838 % 10000 = 5838.
    if (!table.FindKeyRange({(i * 7919) % kRows})) std::abort();
    for (int f = 0; f < table.FieldCount(); ++f) read(table.Get(f));
  });

  // Prepared once and reused: each iteration only binds K, opens, reads one row and closes.
  db::Query bare(c, "SELECT * FROM OSB WHERE SfOsb = :K");
  const double driver = Time(iterations, [&](int i) {
    bare.Set("K", (i * 7919) % kRows);
    bare.Open();
    if (!bare.Next()) std::abort();
    for (size_t f = 0; f < bare.Columns().size(); ++f) read(bare.Get(f));
    // Closing here lets the next iteration's Set and Open start the statement again.
    bare.Close();
  });
  if (sink == 0) std::abort();  // the rows were read
  std::printf("%-10s FindKeyRange + read %8.2f us, prepared db::Query %8.2f us, ratio %.2f\n", name,
              component * 1e6, driver * 1e6, component / driver);
}

}  // namespace

int main() {
  const auto dir =
      std::filesystem::temp_directory_path() / ("radod-bench-query-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    const db::AliasConfig alias{"KIV", db::Backend::SQLite, (dir / "bench.db").string(),
                                std::string(db::kDriverSqlite)};
    auto c = db::Connection::Open(alias, "bench", "");
    // SQLite runs 100,000 iterations and PostgreSQL 10,000.
    Run("SQLite", *c, 100000);
  }
  std::filesystem::remove_all(dir);

  const char* pg = std::getenv("RADOD_TEST_PG");
  if (!pg || !*pg) {
    std::printf("PostgreSQL skipped: RADOD_TEST_PG is not set\n");
    return 0;
  }
  const std::string schema = "radod_bench_" + std::to_string(getpid());
  db::AliasConfig admin{"KIV", db::Backend::PostgreSQL, pg, std::string(db::kDriverPostgres)};
  auto adminConnection = db::Connection::Open(admin, "", "");
  adminConnection->Execute("CREATE SCHEMA " + schema);
  // If the run throws, the schema is dropped and the exception rethrown; the success path drops it
  // after the try.
  try {
    db::AliasConfig alias = admin;
    // The search_path option makes the unqualified OSB name refer to the new schema.
    alias.database = std::string(pg) + " options='-c search_path=" + schema + "'";
    auto c = db::Connection::Open(alias, "", "");
    Run("PostgreSQL", *c, 10000);
  } catch (...) {
    adminConnection->Execute("DROP SCHEMA " + schema + " CASCADE");
    throw;
  }
  adminConnection->Execute("DROP SCHEMA " + schema + " CASCADE");
  return 0;
}

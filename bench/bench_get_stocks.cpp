// The securities search over 20,000 securities (a page of about ten results, found by ticker
// prefix) against the bare SELECT of the same page through the database layer; prints the
// ratio per backend (SQLite always, PostgreSQL when RADOD_TEST_PG is set).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "common/clock.h"
#include "data/db/connection.h"
#include "data/pool/tdm.h"
#include "data/schema/installer.h"
#include "domain/securities/stock_search.h"

namespace {

using radod::DateTime;
namespace db = radod::data::db;
namespace securities = radod::domain::securities;

// 20,000 securities with tickers T00001..T20000, over 500 issuers keyed 1001..1500 (1001 + i %
// 500).
constexpr int kSecurities = 20000;
constexpr int kIssuers = 500;

void Fill(db::Connection& c) {
  radod::data::schema::InstallOptions options;
  options.adminPasswordHash = "not-a-real-hash";  // nobody logs in here
  radod::data::schema::EnsureSchema(c, options);
  db::Transaction t(c);
  // Market 3 has SFTRZ 'S', which the search's condition T.SfTrz <> 'S' excludes. Securities sit
  // on market 1 + i % 3, so a third of them drop out of every page.
  c.Execute("INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV) VALUES (1, 'B', 'S', 'Domači trg')");
  c.Execute("INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV) VALUES (2, 'B', 'T', 'Tuji trg')");
  c.Execute("INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV) VALUES (3, 'S', 'S', 'Skladi')");
  for (int i = 1; i <= kIssuers; ++i)
    c.Execute("INSERT INTO OSB (SFOSB, NZV) VALUES (:I, :N)",
              {{"I", 1000 + i}, {"N", "Izdajatelj " + std::to_string(i)}});
  char ticker[16];
  for (int i = 1; i <= kSecurities; ++i) {
    std::snprintf(ticker, sizeof ticker, "T%05d", i);
    c.Execute("INSERT INTO SFVP (SFVP, SFOSBIZD, KRT, NZV, NETPRIKAZ) VALUES (:V, :I, :K, :N, 'D')",
              {{"V", i},
               {"I", 1001 + i % kIssuers},
               {"K", ticker},
               {"N", std::string("Vrednostni papir ") + ticker}});
    c.Execute("INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN) VALUES (:K, :V, :T, :D)",
              {{"K", i}, {"V", i}, {"T", 1 + i % 3}, {"D", DateTime::FromDate(2020, 1, 1)}});
  }
  // Package 1 has both market flags 'D'; Run reads it back with ReadPackageMarketRights.
  c.Execute("INSERT INTO NETPAKET (IDNETPAKET, POGDMC, POGTT) VALUES (1, 'D', 'D')");
  t.Commit();
  // Statistics are refreshed after the bulk load so the planner sees the real row counts.
  c.Execute("ANALYZE");
}

// Seconds per call of the loop body, best of three runs.
double Time(int iterations, const std::function<void(int)>& body) {
  // Starts above any real time, so the first run always replaces it.
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) body(i);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / iterations);
  }
  return best;
}

// A ticker prefix that names ten securities ("T0123" finds T01230..T01239).
std::string Prefix(int i) {
  char prefix[16];
  // Prefix numbers run 1..1999. For example, i = 1 gives 1 + 37 = 38, "T0038", which finds
  // T00380..T00389. Any ten consecutive securities have three or four on market 3, so each page
  // has six or seven rows.
  std::snprintf(prefix, sizeof prefix, "T%04d", 1 + (i * 37) % (kSecurities / 10 - 1));
  return prefix;
}

void Run(const char* name, std::unique_ptr<db::Connection> connection, int iterations) {
  Fill(*connection);
  // The TDM takes ownership of the filled connection. Both timed bodies use it, the bare query
  // through dm.dbKiv().
  radod::data::pool::TDM dm(std::move(connection));
  const DateTime today = radod::Clock::Today();
  const securities::PackageMarketRights rights = securities::ReadPackageMarketRights(dm, "1");
  // Summed from every result so the work has an effect; zero at the end aborts.
  size_t sink = 0;

  const double search = Time(iterations, [&](int i) {
    const securities::StockSearch request{Prefix(i), "", "", "N", ""};
    sink += securities::FindStocks(dm, request, rights, today).size();
  });

  // The same statement the search runs for a buy order of a package with both market rights.
  db::Query bare(
      dm.dbKiv(),
      "SELECT DISTINCT V.SfVp, V.Krt, V.Nzv, O.NZV as IZDAJATELJ FROM KTC K, SFVP V, TRG T, OSB O "
      "WHERE K.SFVP = V.SFVP AND K.SfTrg = T.SfTrg AND O.SFOSB = V.SFOSBIZD "
      "AND V.KRT >= :KRTFROM AND V.KRT < :KRTTO AND T.SfTrz <> 'S' AND K.Dan <= :DAN "
      "AND ( K.DanPrk >= :DAN OR K.DanPrk IS NULL ) AND ( V.ZPDVP >= :DAN OR V.ZPDVP IS NULL ) "
      "AND V.NetPrikaz = 'D' ORDER BY V.KRT, V.SfVp");
  // The bare query is prepared once and reused. Each call rebinds, opens, reads every column of
  // every row as a string and closes, so the next Open runs it again. "~" sorts after any digit,
  // so KRT >= "T0038" and < "T0038~" keeps just the tickers starting with T0038.
  const double select = Time(iterations, [&](int i) {
    bare.Set("KRTFROM", Prefix(i)).Set("KRTTO", Prefix(i) + "~").Set("DAN", today);
    bare.Open();
    int rows = 0;
    while (bare.Next()) {
      for (size_t f = 0; f < bare.Columns().size(); ++f) sink += bare.Get(f).AsString().size();
      ++rows;
    }
    // Every prefix matches six or seven rows, so an empty page aborts the run.
    if (rows == 0) std::abort();
    bare.Close();
  });
  if (sink == 0) std::abort();
  // Printed in microseconds; a ratio above 1 is the search's cost over the bare SELECT of the same
  // page.
  std::printf("%-10s GetStocks page %8.1f us, bare SELECT of the page %8.1f us, ratio %.2f\n", name,
              search * 1e6, select * 1e6, search / select);
}

}  // namespace

int main() {
  const auto dir =
      std::filesystem::temp_directory_path() / ("radod-bench-stocks-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    const db::AliasConfig alias{"KIV", db::Backend::SQLite, (dir / "bench.db").string(),
                                std::string(db::kDriverSqlite)};
    // 300 iterations on SQLite and 100 on PostgreSQL. The SQLite file lives in a per-process
    // folder that is removed afterwards.
    Run("SQLite", db::Connection::Open(alias, "bench", ""), 300);
  }
  std::filesystem::remove_all(dir);

  const char* pg = std::getenv("RADOD_TEST_PG");
  if (!pg || !*pg) {
    std::printf("PostgreSQL skipped: RADOD_TEST_PG is not set\n");
    return 0;
  }
  const std::string schema = "radod_bench_stocks_" + std::to_string(getpid());
  db::AliasConfig admin{"KIV", db::Backend::PostgreSQL, pg, std::string(db::kDriverPostgres)};
  auto adminConnection = db::Connection::Open(admin, "", "");
  // The schema name carries the process id, and the search_path option sends every table Fill
  // creates into it. On failure the schema is dropped and the exception rethrown.
  adminConnection->Execute("CREATE SCHEMA " + schema);
  try {
    db::AliasConfig alias = admin;
    alias.database = std::string(pg) + " options='-c search_path=" + schema + "'";
    Run("PostgreSQL", db::Connection::Open(alias, "", ""), 100);
  } catch (...) {
    adminConnection->Execute("DROP SCHEMA " + schema + " CASCADE");
    throw;
  }
  adminConnection->Execute("DROP SCHEMA " + schema + " CASCADE");
  return 0;
}

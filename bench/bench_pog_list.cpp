// The client's contract list (GetPogList with every derived field, for a client with 200
// contracts that have authorised persons, tariffs, markets and kinds) against a bare prepared
// SELECT of the same rows through the database layer; prints the ratio per backend (SQLite
// always, PostgreSQL when RADOD_TEST_PG is set).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend_runs.h"
#include "data/db/connection.h"
#include "data/pool/tdm.h"
#include "data/schema/installer.h"
#include "domain/contracts/pog_bodm.h"
#include "time_in_turns.h"

namespace {

using radod::DateTime;
using radod::data::Value;
namespace db = radod::data::db;

// Fills a freshly installed schema with one client (SFOSB 10) owning 200 contracts, each with its
// own authorised person and three tariff rows. It then times, in turns, the domain contract list
// and a bare prepared SELECT of the same contracts. Milliseconds and their ratio are printed for
// each backend that RunOnBackends supplies. Both timed bodies abort unless they see exactly 200
// contracts, so the ratio only compares runs that returned every row.
constexpr int kContracts = 200;

void Fill(db::Connection& c) {
  radod::data::schema::InstallOptions options;
  options.adminPasswordHash = "not-a-real-hash";
  radod::data::schema::EnsureSchema(c, options);
  // All inserts run in one transaction that is committed at the end.
  db::Transaction t(c);
  const DateTime today = DateTime::FromDate(2026, 1, 1);
  c.Execute(
      "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT) VALUES (10, 'Novak', 'Ana', 'F', 'S', "
      "'D')");
  // Five tariffs with keys 1 to 5, referenced below by POGBON.SFBNT.
  for (int b = 1; b <= 5; ++b)
    c.Execute("INSERT INTO BNT (SFBNT, NZV) VALUES (:B, :N)",
              {{"B", b}, {"N", "Tarifa " + std::to_string(b)}});
  c.Execute("INSERT INTO TRG (SFTRG, NZV) VALUES (8, 'Ljubljanska borza')");
  c.Execute("INSERT INTO SFPOG (SFPOG, NZV) VALUES ('K', 'Klasična')");
  for (int i = 0; i < kContracts; ++i) {
    // Contract ids run from 1000 to 1199. Each contract points through IDPOO to its own person
    // 5000 + i, inserted just above.
    const int idPog = 1000 + i;
    c.Execute(
        "INSERT INTO OSB (SFOSB, NZV, IME, NSL, AKT) VALUES (:S, :N, 'Pooblaščenec', 'Ulica 1', "
        "'D')",
        {{"S", 5000 + i}, {"N", "Oseba " + std::to_string(i)}});
    c.Execute(
        "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRTKDD, KRT, KRTBIS, NZV, TXTNSL, IDPOO, POGDMC, "
        "POGTT, SFTRG, "
        "SFPOG, DANPOG) VALUES (:I, 10, 'N', :K, :K, 'B1', 'NOVAK ANA', 'Ulica 1\r\n1000 "
        "Ljubljana', :P, 'D', "
        "'D', 8, 'K', :D)",
        {{"I", idPog}, {"K", "K" + std::to_string(idPog)}, {"P", 5000 + i}, {"D", today}});
    // Each contract gets three POGBON rows with ids idPog * 10 + k (10000 to 10002 for contract
    // 1000). The third row has type 'T' and the other two 'D'. The tariff is 1 + (i + k) % 5; for
    // i = 4 and k = 2 that is 1 + 6 % 5 = 2. Valid-from dates are offset by 0 to 2 days.
    for (int k = 0; k < 3; ++k)
      c.Execute(
          "INSERT INTO POGBON (IDPOGBON, IDPOG, SFTYPE, SFBNT, VELJAOD, AKT) VALUES (:I, :P, :T, "
          ":B, :V, 'D')",
          {{"I", idPog * 10 + k},
           {"P", idPog},
           {"T", k == 2 ? "T" : "D"},
           {"B", 1 + (i + k) % 5},
           {"V", today.AddDays(k)}});
  }
  t.Commit();
}

void Run(const char* name, std::unique_ptr<db::Connection> connection, int turns) {
  using radod::bench::TimeInTurns;
  // The data is filled before the connection is moved into the TDM. After that, c reaches the same
  // connection through dm.dbKiv() for the bare query.
  Fill(*connection);
  radod::data::pool::TDM dm(std::move(connection));
  db::Connection& c = dm.dbKiv();
  // Both bodies add to sink, and the final check aborts if nothing was read.
  size_t sink = 0;

  // The two times are seconds per call, list first, and are printed as milliseconds.
  const auto [list, bare] = radod::bench::TimeInTurns(
      turns, 5,
      [&] {
        // The domain object is built inside each turn, so its construction is part of the measured
        // time.
        radod::domain::TPOGBODM pog(&dm);
        const radod::domain::PogList result = pog.GetPogList(10, "active", false, false);
        if (result.count != kContracts) std::abort();
        sink += result.packet.size();
      },
      [&] {
        // Every filled contract has SFDJV 'N' and no SfTac or DanPrp, so all 200 rows of client 10
        // pass these conditions.
        db::Query q(
            c,
            "SELECT P.* FROM POG P WHERE P.SFOSB = :SFOSB AND (P.SfTac IS NULL OR P.SfTac <> 'T') "
            "AND P.SFDJV IN ('N','U','L','X') AND (P.DanPrp IS NULL OR P.DanPrp > :DAN) ORDER BY "
            "P.KRTKDD");
        q.Set("SFOSB", 10).Set("DAN", DateTime::FromDate(2026, 6, 1));
        q.Open();
        int rows = 0;
        while (q.Next()) {
          // Every column of every row is read and its nullness counted, so the bare side also
          // touches each value.
          for (size_t f = 0; f < q.Columns().size(); ++f) sink += q.Get(f).IsNull() ? 0 : 1;
          ++rows;
        }
        if (rows != kContracts) std::abort();
      });
  if (sink == 0) std::abort();
  std::printf(
      "%-10s GetPogList of %d contracts %8.2f ms, bare prepared SELECT %8.2f ms, ratio %.2f\n",
      name, kContracts, list * 1e3, bare * 1e3, list / bare);
}

}  // namespace

int main() {
  radod::bench::RunOnBackends("pog", [](const char* name, std::unique_ptr<db::Connection> c) {
    // Each backend runs 40 turns.
    Run(name, std::move(c), 40);
  });
  return 0;
}

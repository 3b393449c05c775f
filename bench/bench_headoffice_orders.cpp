// The head office's package listing (GetPakets ordered by send time, as GetOrders runs it) for
// the last page of 100,000 sent packages, against the bare SELECT of the same page through the
// database layer; prints the ratio per backend (SQLite always, PostgreSQL when RADOD_TEST_PG is
// set).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend_runs.h"
#include "data/db/connection.h"
#include "data/pool/tdm.h"
#include "data/schema/installer.h"
#include "domain/orders/net_paket_bodm.h"

namespace {

using radod::DateTime;
namespace db = radod::data::db;

constexpr int kPackages = 100000;
constexpr int kPageSize = 10;
const DateTime kFirstDay = DateTime::FromDate(2026, 1, 1);

void Fill(db::Connection& c) {
  radod::data::schema::InstallOptions options;
  options.adminPasswordHash = "not-a-real-hash";
  radod::data::schema::EnsureSchema(c, options);
  db::Transaction t(c);
  c.Execute("INSERT INTO OSB (SFOSB, NZV, IME, SFSOS) VALUES (10, 'Novak', 'Ana', 'F')");
  c.Execute("INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT) VALUES (20, 10, 'N', 'T-20')");
  c.Execute("INSERT INTO USR (USR, SFOSB, SFORG, GSLNAP, AKT) VALUES ('ANA', 10, 2, 0, 'D')");
  db::Query insert(c,
                   "INSERT INTO NETPAKET (IDNETPAKET, USR, SFORG, SFOSB, IDPOG, STATUS, VNESENO, "
                   "SPR, SUMNRC) VALUES (:I, 'ANA', 2, 10, 20, :S, :V, :P, 1)");
  for (int i = 1; i <= kPackages; ++i) {
    // Ten days of sends, one package every few seconds; a few still entered or finished.
    const DateTime sent = kFirstDay.AddSeconds(static_cast<int64_t>(i) * 8);
    insert.Set("I", i).Set("S", i % 50 == 0 ? "V" : (i % 7 == 0 ? "Z" : "P"));
    insert.Set("V", sent).Set("P", sent).Execute();
  }
  t.Commit();
  // The table as it stands between the sends of a working day: its statistics and visibility
  // maintained.
  c.Execute(c.GetBackend() == db::Backend::PostgreSQL ? "VACUUM ANALYZE NETPAKET" : "ANALYZE");
}

void Run(const char* name, std::unique_ptr<db::Connection> connection, int turns) {
  using radod::bench::TimeInTurns;
  Fill(*connection);
  radod::data::pool::TDM dm(std::move(connection));
  dm.Usr = "CEN";
  dm.SfApp = "C";
  db::Connection& c = dm.dbKiv();
  const DateTime from = kFirstDay, to = kFirstDay.AddDays(10);
  // The listed statuses hold this many packages: the last page is the one to read.
  int64_t listed = 0;
  {
    db::Query q(c, "SELECT COUNT(*) FROM NETPAKET WHERE STATUS IN ('P','Z')");
    q.Open();
    q.Next();
    listed = q.Get(size_t{0}).AsInt();
  }
  const int64_t lastPage = (listed + kPageSize - 1) / kPageSize;
  const int64_t lastRows = listed - (lastPage - 1) * kPageSize;
  size_t sink = 0;
  const auto [listing, bare] = TimeInTurns(
      turns, 3,
      [&] {
        radod::domain::orders::TNETPaketBODM packages(&dm);
        const radod::domain::orders::PaketPage page =
            packages.GetPakets("'P','Z'", "", "", lastPage, from, to, "N.SPR");
        if (page.pages != lastPage || page.packet.empty()) std::abort();
        sink += page.packet.size();
      },
      [&] {
        db::Query q(c,
                    "SELECT N.* FROM NETPAKET N WHERE N.SPR >= :DANOD AND N.SPR < :DANDO AND "
                    "N.STATUS IN ('P','Z') ORDER BY N.SPR, N.IDNETPAKET LIMIT 10 OFFSET " +
                        std::to_string((lastPage - 1) * kPageSize));
        q.Set("DANOD", from).Set("DANDO", to.AddDays(1));
        q.Open();
        int rows = 0;
        while (q.Next()) {
          for (size_t f = 0; f < q.Columns().size(); ++f) sink += q.Get(f).IsNull() ? 0 : 1;
          ++rows;
        }
        if (rows != lastRows) std::abort();
      });
  if (sink == 0) std::abort();
  std::printf(
      "%-10s GetOrders' listing, last page of %d packages %8.2f ms, bare SELECT of the page "
      "%8.2f ms, ratio %.2f\n",
      name, kPackages, listing * 1e3, bare * 1e3, listing / bare);
}

}  // namespace

int main() {
  radod::bench::RunOnBackends(
      "headoffice",
      [](const char* name, std::unique_ptr<db::Connection> c) { Run(name, std::move(c), 10); });
  return 0;
}

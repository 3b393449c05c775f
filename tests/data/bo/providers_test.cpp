// The providers of the fee engine: stored trade values, home currency and rate conversion of a
// day, currency-rate and market-segment lookups, message texts, and the operations passed on to
// other modules (identifiers, ratings).
#include <gtest/gtest.h>

#include "common/errors.h"
#include "data/bo/pos_id_provider.h"
#include "data/bo/pos_psl_data_provider.h"
#include "data/bo/pos_query_provider.h"
#include "data/bo/test_tables.h"
#include "data/query/uni_query.h"
#include "settings/process_settings.h"

namespace radod::data::bo {
namespace {

using testing::DbTest;

// Runs the call and returns "Name: message" when it throws a RadodError. It returns an empty
// string when nothing is thrown, and any other exception passes through to the test.
std::string ErrorName(const std::function<void()>& call) {
  try {
    call();
  } catch (const RadodError& e) {
    return e.Name() + ": " + e.what();
  }
  return "";
}

// The arguments run day, month, year, the reverse of FromDate's order.
DateTime Day(int d, int m, int y) { return DateTime::FromDate(y, m, d); }

class PslLookupTest : public DbTest {
 protected:
  // A skipped backend stops before any table exists. Otherwise the provider gets empty trade data
  // and query_, which is bound to the fresh item's dbKiv connection and lent for the lookups.
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped()) return;
    testing::CreateTables(Db(), {"VLN", "KTC"});
    dm_ = std::make_unique<pool::TDM>(Database().Connect());
    query_.SetConnection(&dm_->dbKiv());
    provider_.Init(PslTradeData{}, &query_);
  }
  // Inserts one VLN row: list vln, currency vlt, day dan, price tcj and unit count stv.
  void Rate(const char* vln, const char* vlt, DateTime dan, double tcj, double stv) {
    Db().Execute("INSERT INTO VLN (SFVLN, SFVLT, DAN, TCJ, STV) VALUES (:L, :T, :D, :C, :S)",
                 {{"L", vln}, {"T", vlt}, {"D", dan}, {"C", tcj}, {"S", stv}});
  }
  void Listing(int id, int sfVp, int sfTrg, DateTime dan, Value danPrk, Value sfSgt) {
    Db().Execute(
        "INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN, DANPRK, SFSGT) VALUES (:K, :V, :T, :D, :P, :S)",
        {{"K", id}, {"V", sfVp}, {"T", sfTrg}, {"D", dan}, {"P", danPrk}, {"S", sfSgt}});
  }

  std::unique_ptr<pool::TDM> dm_;
  query::TFQuery query_;
  TPosPslDataProvider provider_;
};

// The expected rate is TCJ / STV of the latest row on or before the day, among rows that have both
// values nonzero. On 20.3 the rows of 12.3 and 13.3 are passed over, which leaves 160/100 = 1.6.
// Before the first row, or for a currency with no rows, the result is 0.
TEST_P(PslLookupTest, CurrencyRateIsTheRateOfOneUnitOnTheLastValidDay) {
  Rate("0", "D", Day(1, 3, 2024), 150, 100);
  Rate("0", "D", Day(10, 3, 2024), 160, 100);
  Rate("0", "D", Day(12, 3, 2024), 0, 100);  // no price: not a rate day
  Rate("0", "D", Day(13, 3, 2024), 170, 0);  // no unit count: not a rate day
  Rate("1", "D", Day(11, 3, 2024), 999, 1);  // another list
  Rate("0", "U", Day(11, 3, 2024), 2, 1);    // another currency
  struct Case {
    const char* vln;
    const char* vlt;
    DateTime dan;
    double expected;
  } const cases[] = {
      {"0", "D", Day(28, 2, 2024), 0},  {"0", "D", Day(1, 3, 2024), 1.5},
      {"0", "D", Day(9, 3, 2024), 1.5}, {"0", "D", Day(20, 3, 2024), 1.6},
      {"0", "U", Day(20, 3, 2024), 2},  {"0", "X", Day(20, 3, 2024), 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(provider_.CurrencyRate(c.vln, c.vlt, c.dan), c.expected)
        << c.vlt << " " << FormatDateTime("dd.mm.yyyy", c.dan);
  // Each lookup closes the lent query again before returning.
  EXPECT_FALSE(query_.Active());
}

// The Listing arguments are the row id, the security (SFVP), the market (SFTRG), the listing day,
// the optional end day DANPRK and the optional segment.
TEST_P(PslLookupTest, MarketSegmentOfASecurityOnAMarketAndDay) {
  Listing(1, 10, 3, Day(1, 1, 2024), Value(), "PRIME");
  Listing(2, 10, 5, Day(1, 6, 2024), Value(), Value());
  Listing(3, 10, 3, Day(1, 7, 2024), Value(Day(1, 8, 2024)), "STD");  // delisted on 1.8.
  Listing(4, 11, 7, Day(1, 2, 2024), Value(), "X");
  Listing(5, 11, 4, Day(1, 1, 2024), Value(), "Y");
  struct Case {
    int sfTrg, sfVp;
    DateTime dan;
    bool found;
    const char* segment;
  } const cases[] = {
      {3, 10, Day(15, 3, 2024), true, "PRIME"},
      {3, 10, Day(15, 7, 2024), true, "STD"},    // the latest listing day counts
      {3, 10, Day(1, 8, 2024), true, "PRIME"},   // the later listing has ended
      {3, 10, Day(31, 12, 2023), false, ""},     // not yet listed
      {5, 10, Day(15, 6, 2024), true, ""},       // listed without a segment
      {9, 10, Day(15, 6, 2024), false, ""},      // not on that market
      {0, 10, Day(15, 3, 2024), true, "PRIME"},  // any market: the lowest one listed
      {0, 11, Day(15, 2, 2024), false, ""},      // lowest market 4 has no row on day 1.2.
      {0, 11, Day(15, 1, 2024), true, "Y"},
      {0, 12, Day(15, 1, 2024), false, ""},
  };
  // The segment starts as "old". The expected values show it is overwritten even when nothing is
  // found, and it ends empty in that case.
  for (const Case& c : cases) {
    std::string segment = "old";
    EXPECT_EQ(provider_.MarketSegment(c.sfTrg, c.sfVp, c.dan, segment), c.found)
        << c.sfTrg << "/" << c.sfVp << " " << FormatDateTime("dd.mm.yyyy", c.dan);
    EXPECT_EQ(segment, c.segment) << c.sfTrg << "/" << c.sfVp;
  }
  EXPECT_FALSE(query_.Active());
}

// The new query is bound to the same dbKiv connection as the item. A row inserted after the query
// was created is still seen when it opens.
TEST_P(PslLookupTest, QueryProviderGivesQueriesOnTheCallsConnection) {
  TPosQueryProvider provider(*dm_);
  std::unique_ptr<query::TFQuery> fresh = provider.NewQuery();
  EXPECT_EQ(fresh->GetConnection(), &dm_->dbKiv());
  Rate("0", "D", Day(1, 3, 2024), 150, 100);
  fresh->SetSQL("SELECT TCJ FROM VLN");
  fresh->Open();
  EXPECT_EQ(fresh->Get("TCJ").AsFloat(), 150);
}

RADOD_ON_BOTH_BACKENDS(PslLookupTest);

// Without a lent query, the stored values simply echo the PslTradeData passed to Init.
TEST(PslDataProvider, StoredValuesAndTheConversionsOfADay) {
  TPosPslDataProvider provider;
  PslTradeData data;
  data.dan = Day(5, 5, 2025);
  data.idPog = 2, data.sfTrg = 3, data.sfVp = 4, data.lot = 5.5, data.tcj = 6.25;
  data.surcharge1 = 7, data.surcharge2 = 8, data.rate = 9.5, data.flag = true;
  data.idPogCompare = 16;
  provider.Init(data, nullptr);
  EXPECT_FALSE(provider.NoTrade());
  EXPECT_EQ(provider.Dan(), Day(5, 5, 2025));
  EXPECT_EQ(std::vector<int64_t>(
                {provider.IdPog(), provider.SfTrg(), provider.SfVp(), provider.IdPogCompare()}),
            std::vector<int64_t>({2, 3, 4, 16}));
  EXPECT_EQ(std::vector<double>({provider.Lot(), provider.Tcj(), provider.Surcharge1(),
                                 provider.Surcharge2(), provider.Rate()}),
            std::vector<double>({5.5, 6.25, 7, 8, 9.5}));
  EXPECT_TRUE(provider.Flag());

  // Rates are inverted from 1.1.2007 on; 0 never.
  EXPECT_DOUBLE_EQ(provider.ConvertRate(Day(1, 1, 2007), 4), 0.25);
  EXPECT_DOUBLE_EQ(provider.ConvertRate(Day(31, 12, 2006), 4), 4);
  EXPECT_DOUBLE_EQ(provider.ConvertRate(Day(1, 1, 2020), 0), 0);

  // The euro code from the changeover date on, "S" before it.
  settings::TEuroChangeover euro;
  // The installed changeover is process-wide, so it is cleared again after the two HomeCurrency
  // checks.
  euro.DanOd = Day(1, 1, 2007);
  euro.SfVltFrom = "E";
  settings::InstallProcessSettings({}, false, euro);
  EXPECT_EQ(provider.HomeCurrency(Day(1, 1, 2007)), "E");
  EXPECT_EQ(provider.HomeCurrency(Day(31, 12, 2006)), "S");
  settings::ClearProcessSettings();

  // Currency "E" is 1 without a lookup; other lookups need the lent query.
  EXPECT_DOUBLE_EQ(provider.CurrencyRate("0", "E", Day(1, 1, 2020)), 1);
  std::string segment;
  EXPECT_EQ(ErrorName([&] { provider.CurrencyRate("0", "D", Day(1, 1, 2020)); }),
            "ecProviderNoQuery: TPosPslDataProvider: no query for the lookups");
  EXPECT_EQ(ErrorName([&] { provider.MarketSegment(1, 1, Day(1, 1, 2020), segment); }),
            "ecProviderNoQuery: TPosPslDataProvider: no query for the lookups");
}

TEST(Providers, WarningTextsAndOperationsOfOtherModules) {
  // The %s placeholders are filled in order from the list. Both providers produce the same text.
  static constexpr Message kUnknownKind{"ecTest", "%s: neznan tip provizije, TipPvz = %s"};
  TPosPslDataProvider psl;
  EXPECT_EQ(psl.Warning(kUnknownKind, {"TCenikTrg", "Z"}),
            "TCenikTrg: neznan tip provizije, TipPvz = Z");
  pool::TDM dm(db::Connection::Open({"KIV", db::Backend::SQLite, ":memory:", "SQLITE"}, "u", "p"));
  TPosQueryProvider query(dm);
  EXPECT_EQ(query.Warning(kUnknownKind, {"TCenikTrg", "Q"}),
            "TCenikTrg: neznan tip provizije, TipPvz = Q");

  // Without an identifier function, NewId fails with ecNotImplemented; TPosIdProvider built from
  // two empty functions fails the same way for GetMifidRating.
  const std::string newIdMissing =
      "ecNotImplemented: Operacija TIDBODM.NewId še ni podprta (not implemented).";
  EXPECT_EQ(ErrorName([&] { query.NewId("NETPAKET"); }), newIdMissing);
  TPosIdProvider ids({}, {});
  EXPECT_EQ(ErrorName([&] { ids.NewId("NETPAKET"); }), newIdMissing);
  EXPECT_EQ(ErrorName([&] { ids.GetMifidRating("123"); }),
            "ecNotImplemented: Operacija GetMifidRating še ni podprta (not implemented).");

  std::vector<std::string> asked;
  // Records each requested name and returns ten times the number of calls so far. The first call
  // gives 10 and the second 20, which shows both providers call the one shared function in call
  // order.
  const NewIdFunction newId = [&](const std::string& name) {
    asked.push_back(name);
    return static_cast<int64_t>(asked.size() * 10);
  };
  TPosQueryProvider withIds(dm, newId);
  TPosIdProvider both(newId, [](const std::string& krtBnk) {
    return MifidRating{"R" + krtBnk, Day(1, 2, 2026)};
  });
  EXPECT_EQ(withIds.NewId("NETPAKET"), 10);
  EXPECT_EQ(both.NewId("NETNRC"), 20);
  EXPECT_EQ(asked, std::vector<std::string>({"NETPAKET", "NETNRC"}));
  const MifidRating rating = both.GetMifidRating("123");
  EXPECT_EQ(rating.rating, "R123");
  EXPECT_EQ(rating.validity, Day(1, 2, 2026));
}

}  // namespace
}  // namespace radod::data::bo

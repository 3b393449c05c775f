// The securities search on both backends: the fund search, the markets a package's contract
// may use, the fund and takeover transactions, typed texts matched literally, and unknown
// packages refused.
#include "domain/securities/stock_search.h"

#include <gtest/gtest.h>

#include "domain/securities/securities_fixture.h"

namespace radod::domain::securities {
namespace {

using testing::Day;
using testing::kToday;
using testing::ReadRows;
using testing::SecuritiesTest;

class StockSearchTest : public SecuritiesTest {
 protected:
  std::vector<std::string> Tickers(const StockSearch& search, const std::string& package) {
    const PackageMarketRights rights = ReadPackageMarketRights(*dm_, package);
    return ReadRows(FindStocks(*dm_, search, rights, Clock::Today())).Column("KRT");
  }
};

TEST_P(StockSearchTest, MarketsFollowTheSearchKindTheTransactionAndTheContract) {
  AddPackage(1, "D", "N");            // domestic only
  AddPackage(2, "N", "D");            // foreign only
  AddPackage(3, "D", "D");            // both
  Listing(9, 3, 1, Day(2020, 1, 1));  // the open fund is also listed on the domestic market
  struct Case {
    std::string package, transaction, findWhat;
    std::vector<std::string> tickers;
  };
  const std::vector<Case> cases = {
      {"1", "N", "", {"KRKG", "K_RK", "SKLA"}},
      {"2", "N", "", {"RS99", "SAP"}},
      {"3", "P", "", {"KRKG", "K_RK", "RS99", "SAP", "SKLA"}},
      {"1", "S", "", {"SKLA"}},  // fund buy: fund markets only
      {"2",
       "N",
       "FINDFUNDS",
       {"SKLA", "SKLB"}},  // the fund search ignores transaction and contract
      {"1", "T", "", {}},  // takeover: markets of type "P" (none here)
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tickers({"", "", "", c.transaction, c.findWhat}, c.package), c.tickers)
        << c.package << " " << c.transaction << " " << c.findWhat;
}

TEST_P(StockSearchTest, TypedTextsAreMatchedLiterally) {
  AddPackage(3, "D", "D");
  struct Case {
    StockSearch search;
    std::vector<std::string> tickers;
  };
  const std::vector<Case> cases = {
      {{"K"}, {"KRKG", "K_RK"}},
      {{"K_"}, {"K_RK"}},  // "_" is no wildcard
      {{"", "ka_"}, {"K_RK"}},
      {{"", "rk"}, {"KRKG", "K_RK"}},                         // part of the name
      {{"", "", "100%", "", "FINDFUNDS"}, {"SKLA", "SKLB"}},  // part of the issuer's name
      {{"", "", "0%x", "", "FINDFUNDS"}, {}},
      {{"' OR '1'='1"}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tickers(c.search, "3"), c.tickers) << c.search.krt << c.search.nzv;
}

TEST_P(StockSearchTest, UnknownPackagesAreRefused) {
  for (const std::string package : {"99", "", "1x", "1 OR 1=1"})
    EXPECT_EQ(Failure([&] { ReadPackageMarketRights(*dm_, package); }),
              "ecInternalError: INTERNAL ERROR !")
        << package;
}

RADOD_ON_BOTH_BACKENDS(StockSearchTest);

}  // namespace
}  // namespace radod::domain::securities

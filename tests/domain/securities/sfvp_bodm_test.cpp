// The securities module on both backends: derived fields, the tradable list by market and
// contract rights with allowed sort columns only, priced and held lists, markets, default
// partners, price steps of market 8, defined first rows, and ticker lists bound as values.
#include "domain/securities/sfvp_bodm.h"

#include <gtest/gtest.h>

#include "domain/securities/securities_fixture.h"

namespace radod::domain::securities {
namespace {

using testing::Day;
using testing::kToday;
using testing::ReadRows;
using testing::SecuritiesTest;

// Tickers returns the KRT column in row order, so the expected vectors also pin the sort of each
// list.
class SfvpBodmTest : public SecuritiesTest {
 protected:
  std::vector<std::string> Tickers(const SecurityList& list) {
    return ReadRows(list.packet).Column("KRT");
  }
};

TEST_P(SfvpBodmTest, OneSecurityCarriesItsDerivedFields) {
  Exec("UPDATE SFVP SET PTCTCJOMJ = 10 WHERE SFVP IN (1, 2)");
  // There are two limits for security 1 on consecutive days, and TCJ must come from the later one,
  // 90.
  Exec("INSERT INTO TECAJ_OMEJITVE (SFVP, CAS, TCJ) VALUES (1, :C, 80)", {{"C", Day(2026, 6, 1)}});
  Exec("INSERT INTO TECAJ_OMEJITVE (SFVP, CAS, TCJ) VALUES (1, :C, 90)", {{"C", Day(2026, 6, 2)}});
  // The bond's ISIN gets one list before today (1000) and one after it (5000). Only the earlier
  // one may count for the day.
  Exec("INSERT INTO FIXSECLIST (ISIN, RESDATE, MINTRADEVOL) VALUES ('SI0000000099', :D, 1000)",
       {{"D", Day(2026, 5, 1)}});
  Exec("INSERT INTO FIXSECLIST (ISIN, RESDATE, MINTRADEVOL) VALUES ('SI0000000099', :D, 5000)",
       {{"D", Day(2026, 7, 1)}});
  TSFVPBODM module(dm_.get());
  const auto share = ReadRows(module.GetSfVp(1));
  ASSERT_EQ(share.size(), 1u);
  EXPECT_EQ(share[0].at("OSBIZDLKP"), "Izdajatelj d.d.");
  EXPECT_EQ(share[0].at("SFFINLKP"), "Delnica");
  EXPECT_EQ(share[0].at("SFFISLKP"), "Lastniški");
  EXPECT_EQ(share[0].at("VRSTALKP"), "Delnice");
  EXPECT_EQ(share[0].at("SFVLTNMNLKP"), "EUR");
  EXPECT_EQ(share[0].at("SFTRGKTC"), "1");
  EXPECT_EQ(share[0].at("SFTRGKTCLKP"), "Ljubljanska borza");
  EXPECT_EQ(share[0].at("JEDOLZNISKIVP"), "FALSE");
  EXPECT_EQ(share[0].at("PTCTCJOMJ"), "10");
  EXPECT_EQ(share[0].at("TCJ"), "90");             // the latest limit
  EXPECT_EQ(share[0].at("TRG_VELJAVNOST"), "10");  // the ended listing counts too
  // Security 1 has no FIXSECLIST row, and GLAVNICAFIX comes back as 1.
  EXPECT_EQ(share[0].at("GLAVNICAFIX"), "1");

  // Security 2 got PTCTCJOMJ 10 from the UPDATE above, but without a TECAJ_OMEJITVE row the field
  // comes back empty.
  EXPECT_EQ(ReadRows(module.GetSfVp(2))[0].at("PTCTCJOMJ"), "");  // no limit published
  const auto fund = ReadRows(module.GetSfVp(3))[0];
  EXPECT_EQ(fund.at("PVZINLKP"), "1.5");
  EXPECT_EQ(fund.at("SFVRSSKL"), "M");
  EXPECT_EQ(fund.at("VRSTALKP"), "Ostalo");
  const auto bond = ReadRows(module.GetSfVp(7))[0];
  EXPECT_EQ(bond.at("VRSTALKP"), "Obveznice");
  EXPECT_EQ(bond.at("JEDOLZNISKIVP"), "TRUE");
  EXPECT_EQ(bond.at("GLAVNICAFIX"), "1000");  // the list published before the day
  // On April 1 neither list is published, so the result is 0. An empty DateTime yields the 1000 of
  // the earlier list.
  EXPECT_EQ(module.GetGlavnicaFix(7, Day(2026, 4, 1)), 0);
  EXPECT_EQ(module.GetGlavnicaFix(7, DateTime()), 1000);
  // An unknown security yields an empty packet rather than a failure, and LocateSfVp reports it as
  // false.
  EXPECT_EQ(module.GetSfVp(99), "");
  EXPECT_TRUE(module.LocateSfVp(1));
  EXPECT_FALSE(module.LocateSfVp(99));
}

TEST_P(SfvpBodmTest, TradableListsFollowMarketAndContractRights) {
  // Contract 50 has POGDMC 'D' and POGTT 'N', contract 51 has the reverse, and contract 52 has 'D'
  // in both.
  Exec("INSERT INTO POG (IDPOG, SFOSB, POGDMC, POGTT) VALUES (50, 10, 'D', 'N')");
  Exec("INSERT INTO POG (IDPOG, SFOSB, POGDMC, POGTT) VALUES (51, 10, 'N', 'D')");
  Exec("INSERT INTO POG (IDPOG, SFOSB, POGDMC, POGTT) VALUES (52, 10, 'D', 'D')");
  TSFVPBODM module(dm_.get());
  struct Case {
    int64_t sfTrg;
    std::string pogDmc, pogTT;
    int64_t idPog;
    std::string sort;
    std::vector<std::string> tickers;
  };
  // Market 2 keeps only SAP, because security 1's listing there has ended. A contract, or the
  // POGDMC and POGTT flags, picks the domestic listings (KRKG, K_RK) or the others (RS99 on market
  // 8, SAP on market 2). HIDE, the matured OLD and the fund SKLA never appear here. Sorting by
  // 'v.nzv desc' gives SAP SE, Obveznica 99, Krka_2, Krka.
  const std::vector<Case> cases = {
      {2, "", "", 0, "", {"SAP"}},
      {0, "", "", 50, "", {"KRKG", "K_RK"}},
      {0, "", "", 51, "", {"RS99", "SAP"}},
      {0, "", "", 52, "", {"KRKG", "K_RK", "RS99", "SAP"}},
      {0, "D", "", 0, "", {"KRKG", "K_RK"}},
      {0, "N", "D", 0, "", {"RS99", "SAP"}},
      {0, "", "", 0, "v.nzv desc", {"SAP", "RS99", "K_RK", "KRKG"}},
  };
  for (const Case& c : cases) {
    const SecurityList list =
        module.GetTradableList(c.sfTrg, c.pogDmc, true, c.sort, c.idPog, c.pogTT, kToday);
    EXPECT_EQ(Tickers(list), c.tickers) << c.sfTrg << c.pogDmc << c.pogTT << c.idPog << c.sort;
    EXPECT_EQ(list.count, static_cast<int64_t>(c.tickers.size()));
  }
  // Each sort text that is not an allowed column list fails with a fault whose first 20 characters
  // are ecInvalidSortColumns. A real column, ISIN, is refused as well.
  for (const std::string sort : {"ISIN", "KRT; DROP TABLE SFVP", "1", "KRT,", "KRT SIDEWAYS"})
    EXPECT_EQ(
        Failure([&] { module.GetTradableList(0, "", true, sort, 0, "", kToday); }).substr(0, 20),
        "ecInvalidSortColumns")
        << sort;
  // With the third argument false, the fund SKLA on market 3 joins the list. SKLB, which has no
  // listing, still does not.
  EXPECT_EQ(Tickers(module.GetTradableList(0, "", false, "", 0, "", kToday)),
            (std::vector<std::string>{"KRKG", "K_RK", "RS99", "SAP", "SKLA"}));
}

TEST_P(SfvpBodmTest, PricedAndHeldLists) {
  TSFVPBODM module(dm_.get());
  // Both priced funds are returned. With the second argument true only SKLA is, and firstSfVp
  // names its security, 3.
  EXPECT_EQ(Tickers(module.GetPricedList("S", false, "", kToday)),
            (std::vector<std::string>{"SKLA", "SKLB"}));
  const SecurityList open = module.GetPricedList("S", true, "", kToday);
  EXPECT_EQ(Tickers(open), std::vector<std::string>{"SKLA"});
  EXPECT_EQ(open.firstSfVp, 3);
  EXPECT_EQ(ReadRows(open.packet)[0].at("PVZINLKP"), "1.5");

  // Package 1 of contract 50 holds funds 3 and 4 and has an entered accession statement for 3
  // (and a finished one for 1, which does not count).
  Exec("INSERT INTO POG (IDPOG, SFOSB) VALUES (50, 10)");
  // The package is tied to contract 50, whose POS rows hold funds 4 and 3.
  AddPackage(1, "D", "D", 50);
  Exec("INSERT INTO POS (IDPOS, IDPOG, SFPOS, SFVP) VALUES (1, 50, 'S', 4)");
  Exec("INSERT INTO POS (IDPOS, IDPOG, SFPOS, SFVP) VALUES (2, 50, 'S', 3)");
  Exec(
      "INSERT INTO NETNRC (IDNETNRC, IDNETPAKET, STATUS, TRANSAKCIJA, SFVP) VALUES (1, 1, 'V', "
      "'I', 3)");
  Exec(
      "INSERT INTO NETNRC (IDNETNRC, IDNETPAKET, STATUS, TRANSAKCIJA, SFVP) VALUES (2, 1, 'Z', "
      "'I', 1)");
  // Without the second argument both held funds are listed. With it, only the fund that has a
  // STATUS 'V' statement remains.
  EXPECT_EQ(Tickers(module.GetHeldList(1, false, kToday)),
            (std::vector<std::string>{"SKLA", "SKLB"}));
  const SecurityList held = module.GetHeldList(1, true, kToday);
  EXPECT_EQ(Tickers(held), std::vector<std::string>{"SKLA"});
  EXPECT_EQ(held.count, 1);
  // Package 2 does not exist, so the list is empty and count is 0.
  EXPECT_EQ(module.GetHeldList(2, true, kToday).count, 0);
}

TEST_P(SfvpBodmTest, MarketsPartnersAndPriceSteps) {
  Listing(10, 2, 1, Day(2021, 1, 1));  // SAP listed at home as well, later
  // Partner 700 is tied to market 2 only, which GetDefaultPartner checks below.
  Exec("INSERT INTO POGPSRTRG (IDPOGPSR, SFTRG) VALUES (700, 2)");
  TSFVPBODM module(dm_.get());

  // SAP's listings come back with the newest first: market 1 from 2021, then market 2 from 2020.
  // sfTrg is 0 here, 1 with the second argument true, and 8 for the bond.
  const SecurityMarkets sap = module.GetMarkets(2, false, kToday);
  EXPECT_EQ(ReadRows(sap.packet).Column("SFTRG"),
            (std::vector<std::string>{"1", "2"}));  // latest listing first
  EXPECT_EQ(sap.sfTrg, 0);
  EXPECT_EQ(module.GetMarkets(2, true, kToday).sfTrg, 1);
  EXPECT_EQ(module.GetMarkets(7, false, kToday).sfTrg, 8);
  // All markets come back ordered by name.
  EXPECT_EQ(
      ReadRows(module.GetAllMarkets()).Column("NZV"),
      (std::vector<std::string>{"Borza Frankfurt", "Ljubljanska borza", "Skladi", "Trg osem"}));
  EXPECT_TRUE(module.IsDomesticMarket(1));
  EXPECT_FALSE(module.IsDomesticMarket(2));
  EXPECT_FALSE(module.IsDomesticMarket(99));

  EXPECT_EQ(module.GetDefaultPartner(2, 2), 900);  // no partner of its own: the market's
  // With its own partner 700, security 2 gets 700 on market 2. On market 1 it gets 0, because 700
  // is not tied to that market and the market has no default.
  Exec("UPDATE SFVP SET IDPOGPSR = 700 WHERE SFVP = 2");
  EXPECT_EQ(module.GetDefaultPartner(2, 2), 700);
  EXPECT_EQ(module.GetDefaultPartner(2, 1), 0);

  // Both the market and SFGLVENT come from the VPKRO row of security 7.
  EXPECT_EQ(module.GetActiveMarket(7, kToday).sfTrg, 8);
  EXPECT_EQ(module.GetActiveMarket(7, kToday).sfGlvEnt, "%");
  EXPECT_EQ(module.GetActiveMarket(2, kToday).sfTrg, 0);  // no valuation record
  // Only security 7 is listed on market 8 alone, the one market of type '3'.
  EXPECT_TRUE(module.OnlyTypeThreeMarkets(7, kToday));
  EXPECT_FALSE(module.OnlyTypeThreeMarkets(1, kToday));
  EXPECT_FALSE(module.OnlyTypeThreeMarkets(2, kToday));

  // The bond's '%' steps come back ascending by TCJOD, without the type 'V' row and the expired
  // row 4. Security 1 gets an empty packet.
  const auto steps = ReadRows(module.GetPriceSteps(7, kToday));
  EXPECT_EQ(steps.Column("TCJOD"),
            (std::vector<std::string>{"0", "100"}));  // the step valid until yesterday is gone
  EXPECT_EQ(module.GetPriceSteps(1, kToday), "");
}

TEST_P(SfvpBodmTest, TickersAreValues) {
  TSFVPBODM module(dm_.get());
  // Tickers are bound as values, so an empty ticker and a quoted OR text both find nothing.
  EXPECT_EQ(module.FindByTicker("SAP"), 2);
  EXPECT_EQ(module.FindByTicker(""), 0);
  EXPECT_EQ(module.FindByTicker("' OR '1'='1"), 0);
  // HIDE and the quoted text drop out, and the rows come back in the list's own order, not the
  // order in which they were asked. An empty ticker list gives every shown tradable security.
  EXPECT_EQ(ReadRows(module.GetListByTickers({"SAP", "KRKG", "HIDE", "') OR ('1'='1"}, kToday))
                .Column("KRT"),
            (std::vector<std::string>{"KRKG", "SAP"}));
  EXPECT_EQ(ReadRows(module.GetListByTickers({}, kToday)).Column("KRT"),
            (std::vector<std::string>{"KRKG", "K_RK", "RS99", "SAP", "SKLA"}));
}

// Runs each test of the suite once per backend.
RADOD_ON_BOTH_BACKENDS(SfvpBodmTest);

}  // namespace
}  // namespace radod::domain::securities

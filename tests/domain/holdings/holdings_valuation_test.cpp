// The holdings valuation of a contract on a day: a share at its valuation market's price, a
// bond quoted in percent with accrued interest, home cash, a position in another currency,
// valuation kind "0", small positions and instrument codes, and a missing exchange rate.
#include "domain/holdings/holdings_valuation.h"

#include <gtest/gtest.h>

#include "holdings_fixture.h"

namespace radod::domain::holdings::testing {
namespace {

// Each test starts from the rows SetUp writes. There is depot contract 300 with the kind 'DEPO'.
// Securities 1 and 2 are valued at market 5 and security 3 at market 8, all from 1 January 2026.
// There are prices, and one coupon of security 2. The Holding and Price helpers add further rows
// per test.
class HoldingsValuationTest : public HoldingsDbTest {
 protected:
  void SetUp() override {
    HoldingsDbTest::SetUp();
    // A skipped backend has no database to write into, so the rows are inserted only when the base
    // set-up did not skip.
    if (IsSkipped()) return;
    Exec("INSERT INTO POG (IDPOG, SFDJV, KRT) VALUES (300, 'N', 'DEPO')");
    Exec("INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD, SFVRD) VALUES (1, :D, 5, '1')",
         {{"D", Day(2026, 1, 1)}});
    Exec("INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD, SFVRD) VALUES (2, :D, 5, '1')",
         {{"D", Day(2026, 1, 1)}});
    Exec("INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD, SFVRD) VALUES (3, :D, 8, '1')",
         {{"D", Day(2026, 1, 1)}});
    // Security 1 is expected at 25.5 dated 1 June. So its 1 June price on market 5 wins over both
    // the 29 May one and the 4 June one.
    Price(1, 5, 1, Day(2026, 6, 1), 25.5);
    Price(2, 5, 1, Day(2026, 5, 29), 99);  // another market's price does not count
    Price(3, 6, 2, Day(2026, 6, 2), 90);
    Price(4, 5, 2, Day(2026, 6, 1), 101.5);
    Price(5, 8, 3, Day(2026, 6, 1), 50);
    Price(6, 5, 1, Day(2026, 6, 4), 30);  // after the day
    // This coupon is the only source of the bond's interest. Its 50 per unit gives the 150 in OBR,
    // and the row's ZNESEKSIT of 10300 is 10150 plus that 150.
    Exec(
        "INSERT INTO KPN (SFKPN, SFVP, STKPN, PRVDAN, ZDNDAN, GLV, GLVOBR, SFOBR, SFOBM, SFOBD, "
        "OBROBR) VALUES (7, 2, 3, :P1, :P2, 1000, 1000, 'A', '=', 365, 50)",
        {{"P1", Day(2026, 6, 1)}, {"P2", Day(2026, 6, 10)}});
  }

  // IDTCN is given explicitly, so each call needs an id not used by another price row.
  void Price(int64_t id, int64_t market, int64_t sfVp, DateTime day, double price) {
    Exec("INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, TCJ) VALUES (:I, :T, :V, :D, :C)",
         {{"I", id}, {"T", market}, {"V", sfVp}, {"D", day}, {"C", price}});
  }

  // Every holding lies in depot contract 300 and is dated 1 March 2026. rez comes back in the ZST
  // column, and for cash the GOT amount comes back as VP: Holding(kCash, 0, 0, 500) shows VP 500.
  void Holding(int64_t sfVp, double vp, double rez = 0, double got = 0) {
    // The counter is static, so it is shared by all tests and cases in the process. IDDOG values
    // therefore never repeat within one run, not even after a rollback.
    static int64_t next = 1;
    Exec(
        "INSERT INTO DOG (IDDOG, IDPOG, IDOBD, SFDJV, SFVP, DAN, VP, REZ, GOT, OBV, TER, SFVPGOT, "
        "SFGLVENT, IDPOGDPT, SFZRR) VALUES (:I, 100, 1, 'N', :V, :D, :Q, :R, :G, 0, 0, 900, 'E', "
        "300, '7')",
        {{"I", next++}, {"V", sfVp}, {"D", Day(2026, 3, 1)}, {"Q", vp}, {"R", rez}, {"G", got}});
  }

  // codes is a quoted, comma-separated list such as "'P','G','B'". The packet for kContract on
  // kToday is parsed into rows.
  domain::testing::PacketRows Valued(const std::string& codes, bool foreignOnly = false) {
    return domain::testing::ReadRows(
        GetByIdPogSfVPDanAsXMLDP(*dm_, kContract, codes, foreignOnly, domain::testing::kToday));
  }
};

TEST_P(HoldingsValuationTest, ShareBondCashAndForeignPosition) {
  Holding(kShare, 10, 4);
  Holding(kBond, 10);
  Holding(kForeignShare, 8);
  Holding(kCash, 0, 0, 500);
  // The 'U' rate converts the foreign share: 8 × 50 = 400 in VRD1 and 400 / 1.25 = 320 in
  // VREDNOST. The expected values show STV 100 takes no part on this day.
  Exec("INSERT INTO VLN (SFVLN, SFVLT, DAN, TCJ, STV) VALUES ('0', 'U', :D, 1.25, 100)",
       {{"D", Day(2026, 5, 1)}});
  const auto rows = Valued("'P','G','B'");
  // The four rows come in a fixed order: share, foreign share, bond, then cash with ZAP 3.
  ASSERT_EQ(rows.size(), 4u);
  struct Expected {
    std::string krt, vp, zst, cena, vrd1, obr, vrednost, znesek, danTcn, sfGlvEnt, zap;
  };
  const Expected expected[] = {
      {"KRKG", "10", "4", "25.5", "255", "0", "255", "255", "01.06.2026", "E", "1"},
      {"MSFT", "8", "0", "50", "400", "0", "320", "320", "01.06.2026", "U", "1"},
      // 10 × 1000 × 101.5 %, and 50 of interest per unit for 3 of the coupon's 10 days
      {"RS21", "10", "0", "101.5", "10150", "150", "10150", "10300", "01.06.2026", "%", "1"},
      {"EUR", "500", "0", "1", "500", "", "500", "500", "", "E", "3"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.krt);
    EXPECT_EQ(rows[i].at("KRT"), e.krt);
    EXPECT_EQ(rows[i].at("VP"), e.vp);
    EXPECT_EQ(rows[i].at("ZST"), e.zst);
    EXPECT_EQ(rows[i].at("CENA"), e.cena);
    EXPECT_EQ(rows[i].at("VRD1"), e.vrd1);
    // The cash row has an empty obr, which means its OBR column is not compared at all.
    if (!e.obr.empty()) EXPECT_EQ(rows[i].at("OBR"), e.obr);
    EXPECT_EQ(rows[i].at("VREDNOST"), e.vrednost);
    EXPECT_EQ(rows[i].at("ZNESEKSIT"), e.znesek);
    // Only the date part of DANTCN is compared. Cash has no price date, so its text is empty.
    EXPECT_EQ(rows[i].at("DANTCN").substr(0, 10), e.danTcn);
    EXPECT_EQ(rows[i].at("SFGLVENT"), e.sfGlvEnt);
    EXPECT_EQ(rows[i].at("ZAP"), e.zap);
  }
  // The cash row carries no SFZRR, even though Holding writes '7' into every DOG row.
  EXPECT_EQ(rows[3].at("SFZRR"), "");
  EXPECT_EQ(rows[3].at("SFFIS"), "G");
}

// Each case's set-up adds holdings that would change the next case's result. The cases therefore
// run one by one inside a transaction that is rolled back.
TEST_P(HoldingsValuationTest, RowsThatShowAndRowsThatDoNot) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::string codes;
    bool foreignOnly;
    std::vector<std::string> tickers;
  };
  const Case cases[] = {
      {"a position below one unit does not show",
       [this] { Holding(kShare, 0.4); },
       "'P'",
       false,
       {}},
      {"instrument codes 'B' alone give no rows",
       [this] { Holding(kShare, 10); },
       "'B'",
       false,
       {}},
      {"'G' alone gives the cash only",
       [this] {
         Holding(kShare, 10);
         Holding(kCash, 0, 0, 500);
       },
       "'G'",
       false,
       {"EUR"}},
      {"foreign custody only leaves out a domestic custody",
       [this] { Holding(kShare, 10); },
       "'P'",
       true,
       {}},
      {"foreign custody only keeps a foreign custody",
       [this] {
         Holding(kShare, 10);
         // The foreignOnly flag keeps a position only when its depot contract is marked 'T'.
         Exec("UPDATE POG SET DOMTUJDEPO = 'T' WHERE IDPOG = 300");
       },
       "'P'",
       true,
       {"KRKG"}},
      {"a security left out of the valuation",
       [this] {
         Holding(kShare, 10);
         // A security listed in EUROSFVP is left out, even with cash also asked for by 'G'. No
         // cash holding exists here, so nothing shows.
         Exec("INSERT INTO EUROSFVP (SFVP) VALUES (1)");
       },
       "'P','G'",
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dm_->dbKiv().StartTransaction();
    c.setup();
    const auto rows = Valued(c.codes, c.foreignOnly);
    // An empty ticker list expects no rows at all.
    EXPECT_EQ(rows.Column("KRT"), c.tickers);
    dm_->dbKiv().Rollback();
  }
}

// Kind '0' gives security 1 a price and an amount of 0, while its VP of 10 stays. The bond with no
// TCN row falls back to 100 percent: 10 × 1000 × 100 % = 10000, with no price date.
TEST_P(HoldingsValuationTest, ValuationKindZeroAndAMissingPrice) {
  Holding(kShare, 10);
  Holding(kBond, 10);
  Exec("UPDATE VPKRO SET SFVRD = '0' WHERE SFVP = 1");
  Exec("DELETE FROM TCN WHERE SFVP = 2");
  const auto rows = Valued("'P'");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("KRT"), "KRKG");
  EXPECT_EQ(rows[0].at("VP"), "10");
  EXPECT_EQ(rows[0].at("CENA"), "0");
  EXPECT_EQ(rows[0].at("ZNESEKSIT"), "0");
  EXPECT_EQ(rows[1].at("CENA"), "100");  // a bond without a price is taken at par
  EXPECT_EQ(rows[1].at("VRD1"), "10000");
  EXPECT_EQ(rows[1].at("DANTCN"), "");
}

TEST_P(HoldingsValuationTest, AMissingExchangeRateFailsTheValuation) {
  Holding(kForeignShare, 8);
  // No VLN row exists for the foreign share's currency, so the valuation throws. Failure returns
  // the error's name and text.
  EXPECT_EQ(Failure([&] { Valued("'P'"); }), "ecErrorMissingTecajVal: Manjka tecaj valute.");
}

// On 30 June 2000 the two units at price 10 give VRD1 20. VREDNOST is 20 × the 'D' rate 100 per
// STV 1 × 1.95583.
TEST_P(HoldingsValuationTest, RatesBeforeTheUnitRateDayAndBeforeTheEuro) {
  // Before 2007 the rate is per Stv units and is itself the factor; before 2002 a position in
  // "E" is valued with the "D" rate multiplied by 1.95583.
  Exec("UPDATE SFVP SET SFVLTNMN = 'E', SFGLVENT = 'E' WHERE SFVP = 3");
  Exec("UPDATE EUROOBD SET SFVLTFROM = 'S'");
  // The DOG row dated 2000 refers to IDOBD 0, so an OBD row of that id is added first.
  Exec("INSERT INTO OBD (IDOBD, DAN) VALUES (0, :D)", {{"D", Day(2000, 1, 1)}});
  Exec(
      "INSERT INTO DOG (IDDOG, IDPOG, IDOBD, SFDJV, SFVP, DAN, VP, REZ) VALUES (1, 100, 0, 'N', 3, "
      ":D, 2, 0)",
      {{"D", Day(2000, 6, 1)}});
  Exec("INSERT INTO VLN (SFVLN, SFVLT, DAN, TCJ, STV) VALUES ('0', 'D', :D, 100, 1)",
       {{"D", Day(2000, 1, 3)}});
  Price(9, 8, 3, Day(2000, 6, 1), 10);
  // The fixture's valuation market for security 3 starts only in 2026, so without this row it
  // would not cover 30 June 2000.
  Exec("INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD, SFVRD) VALUES (3, :D, 8, '1')",
       {{"D", Day(2000, 1, 1)}});
  // The 2000 valuation day is passed here instead of kToday.
  const auto rows = domain::testing::ReadRows(
      GetByIdPogSfVPDanAsXMLDP(*dm_, kContract, "'P'", false, Day(2000, 6, 30)));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("VRD1"), "20");
  EXPECT_DOUBLE_EQ(std::stod(rows[0].at("VREDNOST")), 20 * 100 * 1.95583);
}

RADOD_ON_BOTH_BACKENDS(HoldingsValuationTest);

}  // namespace
}  // namespace radod::domain::holdings::testing

// Day counts and interest factors of the coupon bases, and the per-unit principal and accrued
// interest a security's running coupon gives on a day.
#include <gtest/gtest.h>

#include "domain/holdings/interest_periods.h"
#include "domain/holdings/security_valuation_data.h"
#include "holdings_fixture.h"

namespace radod::domain::holdings::testing {
namespace {

TEST(InterestPeriods, DayCountsAndFactors) {
  EXPECT_EQ(Days30(Day(2024, 3, 31), Day(2024, 1, 31)), 61);
  EXPECT_EQ(Days30(Day(2023, 6, 30), Day(2023, 1, 1)), 180);
  // 180 days on a 360 basis at 6 gives 0.5 × 0.06 = 0.03.
  EXPECT_NEAR(static_cast<double>(SimpleFactor(360, Day(2023, 6, 30), Day(2023, 1, 1), 6)), 0.03,
              1e-15);
  // A full year of compounding gives exactly the rate, 5 as 0.05. Half a year gives less than half
  // of it.
  EXPECT_EQ(static_cast<double>(CompoundFactor(12, Day(2023, 12, 31), Day(2023, 1, 1), 5)), 0.05);
  EXPECT_NEAR(static_cast<double>(CompoundFactor(12, Day(2023, 6, 30), Day(2023, 1, 1), 5)),
              0.0244896, 1e-6);
  EXPECT_EQ(PeriodStart(6, Day(2023, 8, 10)), Day(2023, 7, 1));
  EXPECT_EQ(PeriodStart(3, Day(2023, 5, 20)), Day(2023, 4, 1));
  // The first quarter of 2024 has 31 + 29 + 31 = 91 days.
  EXPECT_EQ(DaysInPeriod(3, Day(2024, 2, 10)), 91);
  EXPECT_EQ(DaysInPeriod(1, Day(2100, 2, 10)), 28);  // the calendar's own leap-year rule
  // A 2-month period is not supported and throws EObresti.
  try {
    PeriodStart(2, Day(2023, 1, 1));
    FAIL();
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "EObresti");
    EXPECT_STREQ(e.what(), "Izracun obresti podanih na  2 mesecev ni podprt !");
  }
}

class HoldingsCouponTest : public HoldingsDbTest {};

// Each case replaces coupon 7 of bond RS21 (nominal 1000, rate 6). R: 6% × 180/360 × 1000 = 30. O
// uses rate 5 over the whole year, which gives 50. A: 50 × 3 of the 10 days from 2023-01-01 to
// 2023-01-10 gives 15. With shift "0" the count is 179 days, 1000 × 0.06 × 179/360 = 29.83,
// rounded to 2 places.
TEST_P(HoldingsCouponTest, RunningCouponByMethodShiftAndRounding) {
  struct Case {
    const char* name;
    const char* method;
    const char* shift;
    int basis;
    const char* rounding;
    std::string expected;  // "principal/interest", or the failure
  };
  const Case cases[] = {
      {"simple interest on 30-day months", "R", "=", 360, "", "1000/30"},
      {"compound interest over the whole year", "O", "=", 12, "", "1000/50"},
      {"fixed amount by the share of days", "A", "=", 365, "", "1000/15"},
      {"no interest", "N", "=", 365, "", "1000/0"},
      {"principal from the nominal", "D", "=", 365, "", "1000/0"},
      {"shift '0' stops a day before the end", "R", "0", 360, "2", "1000/29.83"},
      {"a fixed amount needs the period bounds", "A", "", 365, "",
       "ecErrorMejeKupona: Manjkajo meje obračuna kupona št. 3, Vp = RS21."},
      {"unknown method", "Q", "=", 365, "",
       "ecErrorMissingNacObrVP: Manjka nacin obracuna VP. Vp = RS21, št.kupona = 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM KPN");
    Exec(
        "INSERT INTO KPN (SFKPN, SFVP, STKPN, PRVDAN, ZDNDAN, GLV, GLVOBR, SFOBR, SFOBM, SFOBD, "
        "OBRPRC, OBROBR, SFZKR) VALUES (7, 2, 3, :P1, :P2, 1000, 1000, :M, :S, :B, 6, 50, :Z)",
        {{"P1", Day(2023, 1, 1)},
         {"P2", std::string(c.method) == "A" ? Day(2023, 1, 10) : Day(2024, 1, 1)},
         {"M", c.method},
         {"S", c.shift},
         {"B", c.basis},
         {"Z", c.rounding}});
    // The valuation day per method: A on 2023-01-03 inside its short period, O at the year's end,
    // and the others on 2023-06-30.
    const DateTime day = std::string(c.method) == "A"   ? Day(2023, 1, 3)
                         : std::string(c.method) == "O" ? Day(2023, 12, 31)
                                                        : Day(2023, 6, 30);
    if (std::string(c.method) == "O") Exec("UPDATE KPN SET OBRPRC = 5");
    std::string result;
    try {
      const SecurityValuationData data = ReadSecurityValuationData(dm_->dbKiv(), kBond, day);
      char text[64];
      // %g prints the numbers without trailing zeros, for example "1000/29.83".
      std::snprintf(text, sizeof text, "%g/%g", data.glvTrn, data.obrTrn);
      result = text;
      EXPECT_EQ(data.sfKpn, 7);
      // Every case that succeeds gives the principal price per unit as 100.
      EXPECT_EQ(data.glvTcjTrn, 100);
    } catch (const RadodError& e) {
      // A failure is written as name, ": ", message, the same form the other cases expect.
      result = e.Name() + ": " + e.what();
    }
    EXPECT_EQ(result, c.expected);
  }
}

// The set-ups are not undone between cases, but each touches a different security, so an earlier
// one does not change a later result.
TEST_P(HoldingsCouponTest, SecuritiesThatCannotBeValued) {
  struct Case {
    const char* setup;
    int64_t sfVp;
    std::string failure;
  };
  const Case cases[] = {
      {"DELETE FROM KPN", 99, "ecErrorMissingVP: Manjka VP. Id = 99."},
      {"UPDATE SFVP SET SFGLVENT = NULL WHERE SFVP = 1", 1,
       "ecErrorMissingEnotaGlavnice: Manjka enota glavnice. VP = KRKG."},
      {"UPDATE SFVP SET SFVLTNMN = NULL WHERE SFVP = 2", 2,
       "ecErrorMissingNominalnaValuta: Manjka nominalna valuta. VP = RS21."},
      {"UPDATE SFVP SET SFFIN = NULL WHERE SFVP = 3", 3,
       "ecErrorMissingFinInstrument: Manjka financni instrument. Id = MSFT."},
  };
  for (const Case& c : cases) {
    Exec(c.setup);
    EXPECT_EQ(Failure([&] { ReadSecurityValuationData(dm_->dbKiv(), c.sfVp, Day(2026, 1, 1)); }),
              c.failure);
  }
}

// Every HoldingsCouponTest runs once on each backend.
RADOD_ON_BOTH_BACKENDS(HoldingsCouponTest);

}  // namespace
}  // namespace radod::domain::holdings::testing

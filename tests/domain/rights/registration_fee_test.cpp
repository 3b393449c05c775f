// Registration fees of accepted rights: every method with its limits, price bands, market
// values and head-office amounts; the tax with prices with and without it and exact halves;
// the price list, tax and rate rows that are missing; and the fee of a single line.
#include "domain/rights/registration_fee.h"

#include <gtest/gtest.h>

#include <vector>

#include "domain/holdings/holdings_fixture.h"
#include "domain/rights/fees/pravica_sto_calculator.h"
#include "domain/rights/fees/sto_bodm.h"

namespace radod::domain::rights::fees {
namespace {

using holdings::testing::Day;
using holdings::testing::Value;

// Tests ChargeRegistrationFee, TSTOBODM and ValueSecurityLine, which price the registration fee of
// a right and its pending lines and write STO records, along with the calculator's null guard and
// the ExactAmount arithmetic. SetUp makes service 40 a fee taxed at 22 % on prices without tax,
// gives it a zero price-list row and a tax row with no date bounds, points every PT row at it and
// adds one pending line of 100 lots. Cases set the method on PT, the limits on SFPT through Kind
// and extra rows through setup lambdas, each inside a transaction rolled back at its end; Records
// reads back what was charged, by id.
constexpr int64_t kService = 40;

// One STO record as read back: price, net, gross, tax amount and text.
struct Charged {
  double cen, neto, bruto, dvkVrd;
  std::string txt;
};

class RegistrationFeeTest : public holdings::testing::HoldingsDbTest {
 protected:
  void SetUp() override {
    HoldingsDbTest::SetUp();
    if (IsSkipped()) return;
    // Tax 22 with DVKCEN 'N' means a price without tax; the cases switch to 'C' for a price that
    // includes tax.
    Exec("INSERT INTO SFDOG (SFDOG, NZV, DVK, DVKCEN, AKT) VALUES (40, 'Vpis', 22, 'N', 'D')");
    // The row's own price is 0; the amounts come from the SFPT limits, the bands or the values.
    Exec("INSERT INTO CNK (SFSTO, DANVLJ, CEN, SFVLT, IDDDV) VALUES (40, :D, 0, 'E', 1)",
         {{"D", Day(2026, 1, 1)}});
    // With no validity bounds the rate applies on any day until a case narrows it.
    Exec("INSERT INTO SIFDDVDET (IDDDV, VELJAOD, VELJADO, PTCDDV) VALUES (1, NULL, NULL, 22)");
    Exec("UPDATE PT SET SFSTO = 40");
    // The pending lines of the accepted request, as the head office saw them.
    Exec(
        "INSERT INTO NETPTVP (IDNETPTVP, IDNETPT, IDNETPAKET, SFVP, IDPOGDPT, LOT, IDPTVP, VRDSTO) "
        "VALUES (601, 70, 1, 1, 300, 100, 501, 0)");
  }

  // Updates every SFPT row; the assignments may carry their own WHERE, as the unknown-kind case
  // does.
  void Kind(const std::string& assignments) { Exec("UPDATE SFPT SET " + assignments); }

  void SecondLine(double lot, double vrdSto) {
    Exec("INSERT INTO PTVP (IDPTVP, IDPT, SFVP, IDPOGDPT, LOT) VALUES (502, 50, 1, 300, :L)",
         {{"L", lot}});
    Exec(
        "INSERT INTO NETPTVP (IDNETPTVP, IDNETPT, IDNETPAKET, SFVP, IDPOGDPT, LOT, IDPTVP, VRDSTO) "
        "VALUES (602, 70, 1, 1, 300, :L, 502, :V)",
        {{"L", lot}, {"V", vrdSto}});
  }

  // The contract holds 200 shares valued at 12.34 by the live valuation.
  void HoldingsAt1234() {
    Exec("UPDATE INISET SET VREDNOST = 'D' WHERE KLJUC = 'PortalNovoVrednotenje'");
    // Security 1 at 200 shares and 12.34 a share gives a holding of 2468.
    Exec(
        "INSERT INTO DOG (IDDOG, IDPOG, IDOBD, SFDJV, SFVP, DAN, VP, REZ, SFGLVENT) VALUES (1, "
        "100, 1, 'N', 1, :D, 200, 0, 'E')",
        {{"D", Day(2026, 2, 1)}});
    Exec("INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD, SFVRD) VALUES (1, :D, 5, '1')",
         {{"D", Day(2026, 1, 1)}});
    Exec("INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, TCJ) VALUES (1, 5, 1, :D, 12.34)",
         {{"D", Day(2026, 6, 1)}});
  }

  RegistrationFeeRequest Request(const std::string& method) {
    return {
        kService, method, Day(2026, 5, 4), holdings::testing::kRight, holdings::testing::kContract,
        "7"};
  }

  // Null text reads as empty so comparisons need no null case.
  std::vector<Charged> Records() {
    std::vector<Charged> records;
    data::db::Query q(dm_->dbKiv(), "SELECT * FROM STO ORDER BY IDSTO");
    q.Open();
    while (q.Next())
      records.push_back({q.Get("CEN").AsFloat(), q.Get("NETO").AsFloat(), q.Get("BRUTO").AsFloat(),
                         q.Get("DVKVRD").AsFloat(),
                         q.Get("TXT").IsNull() ? "" : q.Get("TXT").AsString()});
    return records;
  }
};

TEST_P(RegistrationFeeTest, EveryMethodWithItsLimitsAndTax) {
  struct Case {
    const char* name;
    std::string method, kind;
    std::function<void()> setup;
    std::vector<Charged> expected;
  };
  const auto none = [] {};
  // Worked numbers: 20 raised to the minimum 25 gives tax 5.5 and gross 30.5; a price of 122 with
  // tax splits into net 100 and tax 22; 0.25 % of the entered 10000 is 25; 10.25 × 22 % = 2.255
  // becomes tax 2.25 and gross 12.5; a band price of 3 gives tax 0.66.
  const Case cases[] = {
      {"fixed, raised to the minimum",
       "F",
       "STOCENA = 20, STOMINVRD = 25",
       none,
       {{25, 25, 30.5, 5.5, ""}}},
      {"fixed, cut to the maximum",
       "F",
       "STOCENA = 20, STOMAXVRD = 15",
       none,
       {{15, 15, 18.3, 3.3, ""}}},
      {"fixed with a surcharge",
       "F",
       "STOCENA = 20, STOPRIBITEKVRD = 5",
       none,
       {{25, 25, 30.5, 5.5, ""}}},
      {"fixed, price with tax",
       "F",
       "STOCENA = 122",
       [this] { Exec("UPDATE SFDOG SET DVKCEN = 'C' WHERE SFDOG = 40"); },
       {{122, 100, 122, 22, ""}}},
      {"percent of the entered value",
       "P",
       "STOPROCENT = 0.25, IMAVNOSVREDNOSTI = 'D', SFTP3 = 'Z'",
       [this] { Exec("UPDATE PT SET VRD = 10000"); },
       {{25, 25, 30.5, 5.5, ""}}},
      {"percent of the holdings value (kind 'O' ignores the entered value)",
       "P",
       "STOPROCENT = 1, IMAVNOSVREDNOSTI = 'D', SFTP3 = 'O'",
       [this] {
         Exec("UPDATE PT SET VRD = 10000");
         // With kind 'O', 1 % applies to the 2468 holding instead of the entered 10000: 24.68, tax
         // 5.4296 rounded to 5.43, gross 30.11.
         HoldingsAt1234();
       },
       {{24.68, 24.68, 30.11, 5.43, ""}}},
      {"percent giving an exact half cent, price with tax at 0 %",
       "P",
       "STOPROCENT = 1.1, IMAVNOSVREDNOSTI = 'D', SFTP3 = 'Z'",
       [this] {
         Exec("UPDATE PT SET VRD = 195");  // 1.1 × 195 / 100 = 2.145 exactly
         // Price with tax at 0 % keeps the gross at exactly 2.145, the net rounds to 2.14, and the
         // half cent becomes the tax.
         Exec("UPDATE SFDOG SET DVKCEN = 'C' WHERE SFDOG = 40");
         Exec("UPDATE SIFDDVDET SET PTCDDV = 0");
       },
       {{2.145, 2.14, 2.145, 0.005, ""}}},
      {"quantity bands per line",
       "L",
       "",
       [this] { SecondLine(101, 0); },
       {{10, 10, 12.2, 2.2, "KRKG 100 lotov"}, {15, 15, 18.3, 3.3, "KRKG 101 lotov"}}},
      {"a head-office amount replaces the band price of its line",
       "L",
       "",
       [this] { SecondLine(101, 30); },
       {{10, 10, 12.2, 2.2, "KRKG 100 lotov"}, {30, 30, 36.6, 6.6, "KRKG 101 lotov"}}},
      {"band price with an exact half of tax goes toward zero",
       "L",
       "",
       [this] { Exec("UPDATE SFPTCEN SET CENA = 10.25"); },
       {{10.25, 10.25, 12.5, 2.25, "KRKG 100 lotov"}}},
      {"quantity in no band pays the minimum",
       "L",
       "STOMINVRD = 3",
       [this] { Exec("DELETE FROM SFPTCEN WHERE MEJAOD = 1"); },
       {{3, 3, 3.66, 0.66, "KRKG 100 lotov"}}},
      {"percent of the market value per line",
       "R",
       "STOPROCENT = 0.5",
       [this] {
         // 0.5 % of 200 shares at 12.34 is 12.34 and tax 2.7148 gives 2.71; the text still shows
         // the pending line's 100 lots.
         Exec("UPDATE PTVP SET LOT = 200");
         HoldingsAt1234();
       },
       {{12.34, 12.34, 15.05, 2.71, "KRKG 100 lotov"}}},
      {"a security the contract does not hold is priced 0",
       "R",
       "STOPROCENT = 0.5, STOMINVRD = 1",
       [this] {
         HoldingsAt1234();
         // Security 3 is not held, so the line is worth 0 and the minimum 1 applies.
         Exec("UPDATE PTVP SET SFVP = 3");
       },
       {{1, 1, 1.22, 0.22, "KRKG 100 lotov"}}},
      {"no fee method", "0", "STOCENA = 20", none, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dm_->dbKiv().StartTransaction();
    // Band 1 to 100 costs 10 and the band from 101 with upper limit 0 costs 15, so 101 lots fall
    // in the open band; inserted inside the transaction so a case that deletes or changes them is
    // undone.
    Exec("INSERT INTO SFPTCEN (SFPT, MEJAOD, MEJADO, CENA) VALUES (1, 1, 100, 10)");
    Exec("INSERT INTO SFPTCEN (SFPT, MEJAOD, MEJADO, CENA) VALUES (1, 101, 0, 15)");
    Exec("UPDATE PT SET NACINOBRACUNASTO = :M", {{"M", c.method}});
    if (!c.kind.empty()) Kind(c.kind);
    // Setup runs after the bands, method and limits are set, so it can change or delete them.
    c.setup();
    ChargeRegistrationFee(*dm_, Request(c.method));
    const std::vector<Charged> records = Records();
    // Method "0" charges nothing, so it writes no record.
    ASSERT_EQ(records.size(), c.expected.size());
    // Line methods write one record per line, and each record is linked from its register line
    // through IDSTOVPIS.
    if (c.method == "L" || c.method == "R")
      EXPECT_EQ(Count("SELECT COUNT(*) FROM PTVP WHERE IDSTOVPIS IN (SELECT IDSTO FROM STO)"),
                static_cast<int64_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].cen, c.expected[i].cen) << i;
      EXPECT_EQ(records[i].neto, c.expected[i].neto) << i;
      EXPECT_EQ(records[i].bruto, c.expected[i].bruto) << i;
      EXPECT_EQ(records[i].dvkVrd, c.expected[i].dvkVrd) << i;
      EXPECT_EQ(records[i].txt, c.expected[i].txt) << i;
    }
    // Rolling back removes the bands, limits and records before the next case.
    dm_->dbKiv().Rollback();
  }
}

TEST_P(RegistrationFeeTest, TheRecordCarriesServiceContractBrokerRateAndItsLogEntry) {
  Kind("STOCENA = 20");
  // The price list is in currency 'U', and a rate of 125 for 100 units becomes TCJVLT 1.25.
  Exec("UPDATE CNK SET SFVLT = 'U'");
  Exec("INSERT INTO VLN (SFVLN, SFVLT, DAN, TCJ, STV) VALUES ('0', 'U', :D, 125, 100)",
       {{"D", Day(2026, 5, 1)}});
  TSTOBODM sto(dm_.get());
  sto.ChargeRegistrationFee(Request("F"));
  // SavedIds holds the ids of the records this call wrote.
  ASSERT_EQ(sto.SavedIds().size(), 1u);
  data::db::Query q(dm_->dbKiv(), "SELECT * FROM STO");
  q.Open();
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get("IDSTO").AsInt(), sto.SavedIds()[0]);
  EXPECT_EQ(q.Get("IDPOG").AsInt(), holdings::testing::kContract);
  EXPECT_EQ(q.Get("SFSTO").AsInt(), kService);
  EXPECT_EQ(q.Get("SFBRK").AsInt(), 7);
  EXPECT_EQ(q.Get("SFVLT").AsString(), "U");
  EXPECT_EQ(q.Get("SFENTCEN").AsString(), "U");
  EXPECT_EQ(q.Get("TCJVLT").AsFloat(), 1.25);
  EXPECT_EQ(q.Get("DAN").AsDateTime(), Day(2026, 5, 4));
  EXPECT_EQ(q.Get("DANOD").AsDateTime(), Day(2026, 5, 4));
  // IDFKT is 0 and OSN is null; the tax code and rate come from SetUp and the value is the fixed
  // price 20.
  EXPECT_EQ(q.Get("IDFKT").AsInt(), 0);
  EXPECT_EQ(q.Get("IDDDV").AsInt(), 1);
  EXPECT_EQ(q.Get("DVK").AsFloat(), 22);
  EXPECT_EQ(q.Get("VRD").AsFloat(), 20);
  EXPECT_TRUE(q.Get("OSN").IsNull());
  // The charge is logged once and its id is stored on right 50 as IDSTOVPIS.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ACT WHERE TBL = 'STO' AND SFACT = '+'"), 1);
  EXPECT_EQ(Count("SELECT IDSTOVPIS FROM PT WHERE IDPT = 50"), sto.SavedIds()[0]);
}

TEST_P(RegistrationFeeTest, SilentGapsAreLoggedAndAMissingRateFailsTheCharge) {
  Kind("STOCENA = 20");
  struct Case {
    const char* name;
    const char* setup;
    std::optional<DateTime> day;
    size_t records;
    std::string failure, warning;  // the warning's beginning
  };
  // A price-list row valid only from the day after the request gives no record and a warning; a
  // tax row that ended the day before still charges, without tax; a missing exchange rate throws
  // and writes nothing.
  const Case cases[] = {
      {"no price-list row on the day", "UPDATE CNK SET DANVLJ = :D", Day(2026, 5, 5), 0, "none",
       "no price-list row of service 40 on 04.05.2026"},
      {"no tax row on the day", "UPDATE SIFDDVDET SET VELJADO = :D", Day(2026, 5, 3), 1, "none",
       "no tax rate of tax code 1 on 04.05.2026"},
      {"no exchange rate of the price-list currency", "UPDATE CNK SET SFVLT = 'U'", std::nullopt, 0,
       "ecErrorMissingTecajValute: Manjka tecaj valute. Tecaj = 0. Valuta = U. Datum = "
       "04.05.2026. ",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dm_->dbKiv().StartTransaction();
    if (c.day)
      Exec(c.setup, {{"D", *c.day}});
    else
      Exec(c.setup);
    TSTOBODM sto(dm_.get());
    // The first two gaps only warn, so the charge returns normally.
    EXPECT_EQ(Failure([&] { sto.ChargeRegistrationFee(Request("F")); }), c.failure);
    EXPECT_EQ(Records().size(), c.records);
    if (!c.warning.empty()) {
      ASSERT_EQ(sto.Warnings().size(), 1u);
      EXPECT_EQ(sto.Warnings()[0].substr(0, c.warning.size()), c.warning);
    }
    if (c.records == 1) EXPECT_EQ(Records()[0].bruto, 20);  // charged without tax
    dm_->dbKiv().Rollback();
  }
}

TEST_P(RegistrationFeeTest, ChargeJoinsTheCallersTransaction) {
  Kind("STOCENA = 20");
  dm_->dbKiv().StartTransaction();
  // The charge commits nothing itself: rolling back the caller's transaction removes its record.
  ChargeRegistrationFee(*dm_, Request("F"));
  EXPECT_EQ(Records().size(), 1u);
  dm_->dbKiv().Rollback();
  EXPECT_EQ(Records().size(), 0u);
}

TEST_P(RegistrationFeeTest, FeeOfOneLineWithoutSavingAnything) {
  Exec("INSERT INTO SFPTCEN (SFPT, MEJAOD, MEJADO, CENA) VALUES (1, 1, 100, 10)");
  Exec("INSERT INTO SFPTCEN (SFPT, MEJAOD, MEJADO, CENA) VALUES (1, 101, 0, 15)");
  HoldingsAt1234();
  struct Case {
    const char* name;
    std::string method, kind;
    bool fromPending;
    int64_t rightId, quantity;
    std::string expected;  // the fee, or the failure
  };
  // Register right 50 with 101 lots lands in the 15 band; pending right 70 with 100 lots gets 10
  // plus a surcharge of 2; 0.5 % of 200 at 12.34 is 12.34; fixed and percent methods give 0 per
  // line.
  const Case cases[] = {
      {"band of a register right", "L", "STOMINVRD = 0", false, 50, 101, "15"},
      {"band of a pending right with a surcharge", "L", "STOPRIBITEKVRD = 2", true, 70, 100, "12"},
      {"market value of the line's security", "R", "STOPROCENT = 0.5", true, 70, 200, "12.34"},
      {"fixed fee is no line's fee", "F", "STOCENA = 20", false, 50, 1, "0"},
      {"percent fee is no line's fee", "P", "STOPROCENT = 1", false, 50, 1, "0"},
      {"unknown right", "L", "", false, 17, 1,
       ": TPravicaStoPoslDA: PT record not loaded. IdPt = 17"},
      {"unknown kind", "L", "SFPT = 9 WHERE SFPT = 1", false, 50, 1,
       ": TPravicaStoPoslDA: SFPT record not loaded. SfPt = 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dm_->dbKiv().StartTransaction();
    // The method is set on both the register and the pending right, so either source of the right
    // sees the same one.
    Exec("UPDATE PT SET NACINOBRACUNASTO = :M", {{"M", c.method}});
    Exec("UPDATE NETPT SET NACINOBRACUNASTO = :M", {{"M", c.method}});
    // The unknown-kind case renames kind 1 to 9, so the right's kind row is no longer found.
    if (!c.kind.empty()) Kind(c.kind);
    double fee = 0;
    const std::string failure = Failure([&] {
      fee = ValueSecurityLine(
          *dm_, {kService, c.method, c.fromPending, holdings::testing::kShare, Day(2026, 5, 4),
                 c.quantity, c.rightId, holdings::testing::kContract, "7"});
    });
    if (failure == "none")
      EXPECT_EQ(fee, std::stod(c.expected));
    else
      EXPECT_EQ(failure, c.expected);
    // Valuing a line writes no STO records.
    EXPECT_EQ(Records().size(), 0u);
    dm_->dbKiv().Rollback();
  }
}

TEST(TPravicaStoCalculator, RefusesAMissingDataAccess) {
  try {
    // A null data access throws in the constructor, so FAIL is never reached.
    TPravicaStoCalculator calculator(nullptr);
    FAIL();
  } catch (const RadodError& e) {
    EXPECT_STREQ(e.what(),
                 "TPravicaStoCalculator: Invalid parameter value, APravicaStoDataAccess not "
                 "assigned.");
  }
}

TEST(ExactAmount, SumsProductsAndStepsWithoutBinaryFractions) {
  const auto of = [](double v) { return ExactAmount::Of(v); };
  // 0.1 + 0.2 comes out as exactly 0.3.
  EXPECT_EQ((of(0.1) + of(0.2)).ToDouble(), 0.3);
  // 1.1 × 195 = 214.5, shifted two places to 2.145.
  EXPECT_EQ((of(1.1) * of(195)).Shifted(2).ToDouble(), 2.145);
  // 12.505 rounds to 12.5 and -1.75 to -1.5, so exact halves go toward zero, while 12.5172 goes to
  // 12.52 and 1.8 to 2.0.
  EXPECT_EQ((of(1.22) * of(10.25)).RoundedToMultiple(of(0.01)).ToDouble(), 12.5);
  EXPECT_EQ((of(1.22) * of(10.26)).RoundedToMultiple(of(0.01)).ToDouble(), 12.52);
  EXPECT_EQ(of(-1.75).RoundedToMultiple(of(0.5)).ToDouble(), -1.5);
  EXPECT_EQ(of(1.8).RoundedToMultiple(of(0.5)).ToDouble(), 2.0);
  // The quotient is rounded once: 12200 / 122 is 100, 100 / 3 is 33.33 and 200 / 3 is 66.67.
  EXPECT_EQ(ExactAmount::RoundQuotientToMultiple(of(12200), of(122), of(0.01)).ToDouble(), 100);
  EXPECT_EQ(ExactAmount::RoundQuotientToMultiple(of(100), of(3), of(0.01)).ToDouble(), 33.33);
  EXPECT_EQ(ExactAmount::RoundQuotientToMultiple(of(200), of(3), of(0.01)).ToDouble(), 66.67);
  // The comparison sees a difference of 0.001.
  EXPECT_TRUE(of(25) > of(24.999));
}

RADOD_ON_BOTH_BACKENDS(RegistrationFeeTest);

}  // namespace
}  // namespace radod::domain::rights::fees

// The holdings entry of accepted rights: a pledge blocks its quantity on the line's own
// movement, a release reduces that movement, a deletion frees what stays blocked, with event
// definitions, dates, prices, per-unit amounts, settlement kinds and the caller's transaction.
#include <gtest/gtest.h>

#include "domain/holdings/right_holdings_entry.h"
#include "holdings_fixture.h"

namespace radod::domain::holdings::testing {
namespace {

class HoldingsEntryTest : public HoldingsDbTest {
 protected:
  // Sums the blocked quantity of the pledged share (security 1) on contract 100 over all its
  // movements.
  double Blocked() { return Number("SELECT SUM(REZ) FROM DOG WHERE IDPOG = 100 AND SFVP = 1"); }
  int64_t Movements() { return Count("SELECT COUNT(*) FROM DOG"); }
  int64_t LinkedMovement() {
    return static_cast<int64_t>(Number("SELECT IDDOG FROM PTVP WHERE IDPTVP = 501"));
  }
  void Release(double lot) {
    Exec("INSERT INTO PTVPDEL VALUES (501, :L, NULL, NULL)", {{"L", lot}});
  }
};

// The steps build on each other. The pledge blocks 100 on one movement. The flagged release of 30
// cuts that same movement to 70 rather than adding a new one. Repeating the release without the
// flag changes nothing. The deletion adds a second movement that frees the remaining 70.
TEST_P(HoldingsEntryTest, PledgeReleaseAndDeletionBlockHundredThenSeventyThenNothing) {
  struct Step {
    const char* what;
    std::function<void()> act;
    double blocked;
    int64_t movements;
  };
  const Step steps[] = {
      {"pledge accepted",
       [&] { PostRightToHoldings(*dm_, kPledgeRequest, false, "ANA", 0, std::nullopt); }, 100, 1},
      {"release of 30 accepted (release flag)",
       [&] {
         Release(30);
         Request(71, kReleaseKind, "D", Day(2026, 6, 1));
         PostRightToHoldings(*dm_, 71, true, "ANA", 0, std::nullopt);
       },
       70, 1},
      {"the same release accepted without the flag",
       [&] { PostRightToHoldings(*dm_, 71, false, "ANA", 0, std::nullopt); }, 70, 1},
      {"deletion of the right accepted",
       [&] {
         Request(72, kPledgeKind, "D", Day(2026, 6, 2));
         PostRightToHoldings(*dm_, 72, false, "ANA", 0, std::nullopt);
       },
       0, 2},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(Blocked(), step.blocked) << step.what;
    EXPECT_EQ(Movements(), step.movements) << step.what;
  }
  const int64_t own = LinkedMovement();
  EXPECT_GT(own, 0);
  data::db::Query q(dm_->dbKiv(), "SELECT * FROM DOG ORDER BY IDDOG");
  q.Open();
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get("IDDOG").AsInt(), own);
  // The first movement uses event 10 ("y", share). Its lot shows the release, and it keeps the
  // right's date 2026-05-04. The broker 7 comes from user ANA, and the accounting period is 1.
  EXPECT_EQ(q.Get("SFPDG").AsString(), "y");
  EXPECT_EQ(q.Get("SFDOG").AsInt(), 10);
  EXPECT_EQ(q.Get("LOT").AsFloat(), 70);
  EXPECT_EQ(q.Get("DAN").AsDateTime(), Day(2026, 5, 4));
  EXPECT_EQ(q.Get("SFBRK").AsInt(), 7);
  EXPECT_EQ(q.Get("IDOBD").AsInt(), 1);
  EXPECT_EQ(q.Get("SFZRR").AsString(), "7");  // home cash position, activity "N"
  EXPECT_EQ(q.Get("SFVPGOT").AsInt(), kCash);
  EXPECT_EQ(q.Get("SFVLTKNJ").AsString(), "E");
  // The second movement uses event 11 ("Y"), and its REZ of -70 frees what was still blocked.
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get("SFPDG").AsString(), "Y");
  EXPECT_EQ(q.Get("SFDOG").AsInt(), 11);
  EXPECT_EQ(q.Get("REZ").AsFloat(), -70);
  EXPECT_EQ(q.Get("DAN").AsDateTime(), Day(2026, 6, 2));  // the deletion's day, not the zero date
  EXPECT_EQ(q.Get("IDPOG").AsInt(), kContract);
}

TEST_P(HoldingsEntryTest, ReleaseFlagWithoutADateIsDatedTodayAndNeverTheZeroDate) {
  PostRightToHoldings(*dm_, kPledgeRequest, false, "ANA", 0, std::nullopt);
  // The pledge request now counts as a release, and it is posted with an empty creator, so the
  // movement has no broker.
  Exec("UPDATE SFPT SET SFTP3 = 'Y' WHERE SFPT = 1");  // a register right of the release kind
  PostRightToHoldings(*dm_, kPledgeRequest, false, "", 0, std::nullopt);
  // No movement may carry a date before 2000, which guards against the zero date.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM DOG WHERE DAN < :D", {{"D", Day(2000, 1, 1)}}), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM DOG WHERE DAN = :D AND SFPDG = 'Y' AND SFBRK IS NULL",
                   {{"D", domain::testing::kToday}}),
            1);
  EXPECT_EQ(Blocked(), 0);
}

// SFTP3 "O" is neither the pledge kind "Z" nor the release kind "Y".
TEST_P(HoldingsEntryTest, KindsOtherThanPledgeAndReleaseWriteNothing) {
  Exec("UPDATE SFPT SET SFTP3 = 'O' WHERE SFPT = 1");
  PostRightToHoldings(*dm_, kPledgeRequest, false, "ANA", 0, std::nullopt);
  EXPECT_EQ(Movements(), 0);
}

TEST_P(HoldingsEntryTest, FailuresLeaveNothingBehind) {
  struct Case {
    const char* setup;
    std::string failure;
  };
  const Case cases[] = {
      // The cash line comes second: the share's movement written before it is undone.
      {"DELETE FROM SFDOG WHERE SFDOG = 12",
       "ecNoSfDog: Manjka definicija dogodka. Dejavnost = N, Fin.instrument = G, poslovni dogodek "
       "= y."},
      {"UPDATE SFDOG SET AKT = 'N' WHERE SFDOG = 12",
       "ecNoSfDog: Manjka definicija dogodka. Dejavnost = N, Fin.instrument = G, poslovni dogodek "
       "= y."},
      {"UPDATE PT SET SFDJV = 'Q'",
       "ecNoSfDog: Manjka definicija dogodka. Dejavnost = Q, "
       "Fin.instrument = P, poslovni dogodek = y."},
  };
  for (const Case& c : cases) {
    Exec("INSERT INTO PTVP (IDPTVP, IDPT, SFVP, IDPOGDPT, LOT) VALUES (502, 50, 900, 300, 5)");
    Exec(c.setup);
    EXPECT_EQ(
        Failure([&] { PostRightToHoldings(*dm_, kPledgeRequest, false, "ANA", 0, std::nullopt); }),
        c.failure)
        << c.setup;
    EXPECT_EQ(Movements(), 0) << c.setup;
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PTVP WHERE IDDOG IS NOT NULL"), 0) << c.setup;
    Exec("DELETE FROM PTVP WHERE IDPTVP = 502");
    // These undo every case's set-up, and event 12 is recreated after the delete in case one of
    // the cases removed it.
    Exec("UPDATE SFDOG SET AKT = 'D'");
    Exec("UPDATE PT SET SFDJV = 'N'");
    Exec("DELETE FROM SFDOG WHERE SFDOG = 12");
    Event(12, "y", "G");
  }
}

// Activities U and C give settlement kind 7, L and V give 6, and X gives C. B has no settlement
// kind and fails. PT and SFDOG get the same activity so that an event is still found.
TEST_P(HoldingsEntryTest, SettlementKindByActivityAndAMissingOne) {
  struct Case {
    const char* activity;
    std::string expected;  // SfZrr, or the failure
  };
  const Case cases[] = {
      {"U", "7"}, {"C", "7"}, {"L", "6"},
      {"V", "6"}, {"X", "C"}, {"B", "ecErrorSfZrrMissingSfDjv: GetDefaultSfZrr SfDjv B dmcVlt."}};
  for (const Case& c : cases) {
    // Clears the movements and unlinks the line so that each case posts afresh.
    Exec("DELETE FROM DOG");
    Exec("UPDATE PT SET SFDJV = :A", {{"A", c.activity}});
    Exec("UPDATE SFDOG SET SFDJV = :A", {{"A", c.activity}});
    Exec("UPDATE PTVP SET IDDOG = NULL");
    const std::string failure =
        Failure([&] { PostRightToHoldings(*dm_, kPledgeRequest, false, "ANA", 0, std::nullopt); });
    // Failure returns "none" when the post succeeds.
    if (failure != "none") {
      EXPECT_EQ(failure, c.expected) << c.activity;
      continue;
    }
    data::db::Query q(dm_->dbKiv(), "SELECT SFZRR FROM DOG");
    q.Open();
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Get("SFZRR").AsString(), c.expected) << c.activity;
  }
}

// The right is dated 2026-06-03, so the later of the two prices, 101.5 of 2026-06-01, is used
// rather than 99. The 1015 matches nominal 1000 at 101.5 percent. The cash line blocks nothing and
// uses event 12.
TEST_P(HoldingsEntryTest, BondInPercentAndCashLine) {
  // A bond quoted in percent at 101.5 with a running coupon of a fixed 50 per period; and a
  // cash line of the home cash position.
  Exec("UPDATE PTVP SET SFVP = 2, LOT = 10 WHERE IDPTVP = 501");
  Exec("INSERT INTO PTVP (IDPTVP, IDPT, SFVP, IDPOGDPT, LOT) VALUES (502, 50, 900, 300, 500)");
  Exec("UPDATE PT SET DAN = :D", {{"D", Day(2026, 6, 3)}});
  Exec("INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, TCJ) VALUES (1, 5, 2, :D, 99)",
       {{"D", Day(2026, 5, 1)}});
  Exec("INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, TCJ) VALUES (2, 5, 2, :D, 101.5)",
       {{"D", Day(2026, 6, 1)}});
  Exec(
      "INSERT INTO KPN (SFKPN, SFVP, STKPN, PRVDAN, ZDNDAN, GLV, GLVOBR, SFOBR, SFOBM, SFOBD, "
      "OBROBR) VALUES (7, 2, 3, :P1, :P2, 1000, 1000, 'A', '=', 365, 50)",
      {{"P1", Day(2026, 6, 1)}, {"P2", Day(2026, 6, 10)}});
  PostRightToHoldings(*dm_, kPledgeRequest, false, "ANA", 0, std::nullopt);
  data::db::Query q(dm_->dbKiv(), "SELECT * FROM DOG ORDER BY SFVP");
  q.Open();
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get("SFVP").AsInt(), kBond);
  EXPECT_DOUBLE_EQ(q.Get("GLVTCJ").AsFloat(), 101.5);
  EXPECT_DOUBLE_EQ(q.Get("GLVVLT").AsFloat(), 1015);
  EXPECT_DOUBLE_EQ(q.Get("OBRVLT").AsFloat(), 15);  // 50 × 3 of 10 days
  EXPECT_EQ(q.Get("SFKPN").AsInt(), 7);
  EXPECT_EQ(q.Get("REZ").AsFloat(), 10);
  EXPECT_EQ(q.Get("TCJVLT").AsFloat(), 1);
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get("SFVP").AsInt(), kCash);
  EXPECT_EQ(q.Get("SFVPGOT").AsInt(), kCash);
  EXPECT_EQ(q.Get("REZ").AsFloat(), 0);
  EXPECT_EQ(q.Get("SFDOG").AsInt(), 12);
}

// The post does not commit. The caller's rollback undoes both the movement and the line's link to
// it.
TEST_P(HoldingsEntryTest, RunsInTheCallersTransaction) {
  dm_->dbKiv().StartTransaction();
  PostRightToHoldings(*dm_, kPledgeRequest, false, "ANA", 0, std::nullopt);
  EXPECT_EQ(Movements(), 1);
  dm_->dbKiv().Rollback();
  EXPECT_EQ(Movements(), 0);
  EXPECT_EQ(LinkedMovement(), 0);
}

RADOD_ON_BOTH_BACKENDS(HoldingsEntryTest);

}  // namespace
}  // namespace radod::domain::holdings::testing

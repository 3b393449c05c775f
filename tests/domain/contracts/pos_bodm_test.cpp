// Positions and the stored valuation on both backends: the last finished valuation day, the
// valued quantities of the positions, holdings without a price unit kept, fiscal-instrument
// lists bound as values, and the insert of a position with its action-log entry.
#include "domain/contracts/pos_bodm.h"

#include <gtest/gtest.h>

#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/domain_fixture.h"
#include "domain/securities/vpshst_bodm.h"

namespace radod::domain::contracts {
namespace {

using testing::Day;
using testing::DomainDbTest;
using testing::kToday;
using testing::ReadRows;

// Sets up two instrument kinds with SFFIS 'P' and 'G' and three securities, of which 5 has no
// SFGLVENT. It adds a finished and an unfinished ZDNHST run, and valuation rows of contract 50 for
// securities 3 and 5 on both run days; security 4 is never valued.
class PosBodmTest : public DomainDbTest {
 protected:
  void SetUp() override {
    DomainDbTest::SetUp();
    // The return stops the inserts when the base fixture has skipped the test.
    if (IsSkipped()) return;
    Exec("INSERT INTO SIF (SSF, SIF, NZV) VALUES ('POS', 'S', 'Skladi')");
    Exec("INSERT INTO SIF (SSF, SIF, KRT, NZV) VALUES ('ENT', 'K', 'KOS', 'Kosi')");
    Exec("INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('T', 'Točka', 'S', 'P')");
    Exec("INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('O', 'Obveznica', 'D', 'G')");
    Exec(
        "INSERT INTO SFVP (SFVP, KRT, NZV, SFFIN, SFGLVENT) VALUES (3, 'SKLA', 'Sklad A', 'T', "
        "'K')");
    Exec(
        "INSERT INTO SFVP (SFVP, KRT, NZV, SFFIN, SFGLVENT) VALUES (4, 'SKLB', 'Sklad B', 'T', "
        "'K')");
    Exec("INSERT INTO SFVP (SFVP, KRT, NZV, SFFIN) VALUES (5, 'RS99', 'Obveznica', 'O')");  // no
                                                                                            // price
                                                                                            // unit
    // Runs of business kind "A": finished on 31.05, unfinished on 02.06.
    Exec("INSERT INTO ZDNHST (SFDJV, DAN, VRDOK) VALUES ('A', :D, 'D')", {{"D", Day(2026, 5, 31)}});
    Exec("INSERT INTO ZDNHST (SFDJV, DAN, VRDOK) VALUES ('A', :D, 'N')", {{"D", Day(2026, 6, 2)}});
    // Both days hold the same holdings, so only the finished flag of the run decides which day is
    // read.
    for (const DateTime day : {Day(2026, 5, 31), Day(2026, 6, 2)}) {
      Valued(50, day, 3, 10, 2.5);
      Valued(50, day, 5, 4, 100);
    }
  }
  // Inserts a valuation row for business kind 'A' with SFSVP 'L' and OBR 1.
  void Valued(int idPog, DateTime day, int sfVp, double lot, double glv) {
    Exec(
        "INSERT INTO VPSHST (IDPOG, DAN, SFVP, SFSVP, SFDJV, LOT, GLV, OBR) VALUES (:P, :D, :V, "
        "'L', 'A', :L, :G, 1)",
        {{"P", idPog}, {"D", day}, {"V", sfVp}, {"L", lot}, {"G", glv}});
  }
};

TEST_P(PosBodmTest, ValuationDayAndStoredValuation) {
  securities::TVPSHSTBODM valuation(dm_.get());
  // The last day at or before the given day whose run has VRDOK 'D'. 30.05 lies before any run and
  // contract 51 has no rows, so both give nullopt.
  EXPECT_EQ(valuation.GetLastValuationDay(50, kToday),
            Day(2026, 5, 31));  // the run of 02.06 is not finished
  EXPECT_EQ(valuation.GetLastValuationDay(50, Day(2026, 5, 30)), std::nullopt);
  EXPECT_EQ(valuation.GetLastValuationDay(51, kToday), std::nullopt);

  // An empty list of fiscal codes applies no filter, so both valued securities are returned.
  const auto all = ReadRows(valuation.GetStoredValuation(50, {}, Day(2026, 5, 31)));
  ASSERT_EQ(all.Column("KRT"),
            (std::vector<std::string>{"RS99", "SKLA"}));  // the one without a unit kept
  EXPECT_EQ(all[0].at("KRTENT"), "");
  EXPECT_EQ(all[1].at("KRTENT"), "KOS");
  // The expected values match LOT 10 × GLV 2.5 = 25, LOT 10 × OBR 1 = 10, and their sum 25 + 10 =
  // 35.
  EXPECT_EQ(all[1].at("GLVSIT"), "25");
  EXPECT_EQ(all[1].at("OBRSIT"), "10");
  EXPECT_EQ(all[1].at("VRDSIT"), "35");
  struct Case {
    std::string list;
    std::vector<std::string> tickers;
  };
  const std::vector<Case> cases = {
      {"'P'", {"SKLA"}}, {"'P','G'", {"RS99", "SKLA"}}, {"'G') OR ('1'='1", {}}, {"'X'", {}}};
  for (const Case& c : cases)
    EXPECT_EQ(ReadRows(valuation.GetStoredValuation(50, securities::SplitQuotedList(c.list),
                                                    Day(2026, 5, 31)))
                  .Column("KRT"),
              c.tickers)
        << c.list;
}

// VRDLKP comes from the last finished valuation day (LOT 10 on 31.05), and VRDDANLKP is that day
// as dd.mm.yyyy. Security 4 has no valuation, so both fields are empty, and an unknown kind or
// contract gives an empty string.
TEST_P(PosBodmTest, ValuedPositionsShowTheLastValuedDay) {
  Exec("INSERT INTO POS (IDPOS, IDPOG, SFPOS, SFVP, KRT) VALUES (1, 50, 'S', 3, 'A')");
  Exec("INSERT INTO POS (IDPOS, IDPOG, SFPOS, SFVP, KRT) VALUES (2, 50, 'S', 4, 'B')");  // not
                                                                                         // valued
  TPOSBODM positions(dm_.get());
  const auto rows = ReadRows(positions.GetValuedPositions(50, "S"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("SFPOSLKP"), "Skladi");
  EXPECT_EQ(rows[0].at("SFVPLKP"), "SKLA");
  EXPECT_EQ(rows[0].at("VRDLKP"), "10");
  EXPECT_EQ(rows[0].at("VRDDANLKP"), "31.05.2026");
  EXPECT_EQ(rows[1].at("SFVPLKP"), "SKLB");
  EXPECT_EQ(rows[1].at("VRDLKP"), "");
  EXPECT_EQ(rows[1].at("VRDDANLKP"), "");
  EXPECT_EQ(positions.GetValuedPositions(50, "X"), "");
  EXPECT_EQ(positions.GetValuedPositions(51, "S"), "");
  // Only positions of the given security are returned. Security 5 has no position, so the result
  // is an empty string.
  EXPECT_EQ(ReadRows(positions.GetPosOfSecurity(50, 4, "S")).Column("IDPOS"),
            std::vector<std::string>{"2"});
  EXPECT_EQ(positions.GetPosOfSecurity(50, 5, "S"), "");
  EXPECT_TRUE(positions.LocatePosOfKind(50, "S"));
  EXPECT_TRUE(positions.LocatePosOfSecurity(50, "S", 3));
  EXPECT_FALSE(positions.LocatePosOfSecurity(50, "S", 5));
}

TEST_P(PosBodmTest, AddPosInsertsWithItsActionLogEntry) {
  data::DataSet request;
  ASSERT_TRUE(
      datapacket::LoadPacket(datapacket::AppendRow({"IdPog", "SfPos", "SfVP", "Krt"}, {}, "", "",
                                                   {"IdPog=50", "SfPos=S", "SfVP=3", "Krt=X"}),
                             request));
  // AddPos reads the row at the cursor, so the cursor is put on the single request row first.
  request.First();
  TPOSBODM positions(dm_.get());
  const int64_t idPos = positions.AddPos(request);
  EXPECT_TRUE(positions.LocatePos(idPos));
  EXPECT_EQ(
      Count("SELECT COUNT(*) FROM POS WHERE IDPOG = 50 AND SFPOS = 'S' AND SFVP = 3 AND KRT = 'X'"),
      1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ACT WHERE TBL = 'POS' AND SFACT = '+' AND ID = '" +
                  std::to_string(idPos) + "'"),
            1);
  // The same request inserts a second row with a new id; no duplicate check stops it.
  EXPECT_NE(positions.AddPos(request), idPos);
}

RADOD_ON_BOTH_BACKENDS(PosBodmTest);

}  // namespace
}  // namespace radod::domain::contracts

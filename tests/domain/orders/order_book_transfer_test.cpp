// The order-book transfer on both backends: the row of a sent buy with its mapped columns,
// no second row on a second send, updates only while the back office has not taken the row
// over, consecutive order-book numbers, fund-marketing packages, the automatic-finishing test,
// the counters, and the batch lock held by another server.
#include <gtest/gtest.h>

#include <thread>

#include "data/ids/batch_lock_error.h"
#include "domain/orders/order_book_lock.h"
#include "domain/orders/st_counter.h"
#include "orders_fixture.h"

namespace radod::domain::orders {
namespace {

using data::Value;

class TransferTest : public testing::OrdersDbTest {
 protected:
  // A skipped backend returns before settings are installed. The euro changeover from 2007 with
  // currency E is what the order-book row's SFVLTPVZPRJ is expected to show.
  void SetUp() override {
    OrdersDbTest::SetUp();
    if (IsSkipped()) return;
    settings::TEuroChangeover euro;
    euro.DanOd = DateTime::FromDate(2007, 1, 1);
    euro.SfVltFrom = "E";
    settings::InstallProcessSettings(settings::TIniSet{}, false, euro);
  }
  // A buy (transaction N) of security 100 with limit price 12,5 in decimal-comma form and remark
  // nujno. The first transfer test checks each of these in its mapped NRC column.
  int64_t Buy(int64_t package, const std::string& lot = "5") {
    return NewEnteredOrder(package, "N",
                           {{"SfVp", Value(100)}, {"Lot", Value(lot)}, {"BestExec", Value("D")},
                            {"SfNrcTcj", Value("L")}, {"GlvTcj", Value("12,5")}, {"Opomba", Value("nujno")}});
  }
  // Reads one column of the order-book row made from the given entered order. Its IDNRC is null
  // when no row was made.
  Value Nrc(const std::string& column, int64_t idNetNrc) {
    return Scalar("SELECT " + column + " FROM NRC WHERE IDNETNRC = :I", {{"I", idNetNrc}});
  }
};

TEST_P(TransferTest, SentBuyBecomesOneOrderBookRowWithItsMappedColumns) {
  const int64_t package = NewPackage("V");
  const int64_t buy = Buy(package);
  // A + order in the same package, which the send must not copy to the order book.
  const int64_t transfer = NewEnteredOrder(package, "+", {{"SfVp", Value(100)}, {"Lot", Value("5")}});
  ASSERT_EQ(Send(package), "none");
  // Only the buy became a row; the + order has none.
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM NRC")), 1);
  EXPECT_TRUE(Nrc("IDNRC", transfer).IsNull());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"SFVPL", "+"},   {"SFNRC", "N"},    {"SFSNR", "O"},      {"SFNRCPRJ", "M"},   {"SFPSNR", "V"},
      {"USRNRC", "ANA"}, {"NVD", "nujno"}, {"NRCODD", "Novak Ana"}, {"SFGLVENT", "V"}, {"SFVLTPVZPRJ", "E"},
      {"SFNRCTCJ", "L"}};
  for (const auto& [column, value] : expected) EXPECT_EQ(TextOf(Nrc(column, buy)), value) << column;
  EXPECT_EQ(IntOf(Nrc("IDPOG", buy)), 20);
  EXPECT_EQ(IntOf(Nrc("SFVP", buy)), 100);
  EXPECT_EQ(IntOf(Nrc("SFTRG", buy)), 1);
  EXPECT_EQ(IntOf(Nrc("SFORGPRJ", buy)), 2);
  EXPECT_EQ(IntOf(Nrc("SFORGNRC", buy)), 2);
  EXPECT_DOUBLE_EQ(Nrc("LOT", buy).AsFloat(), 5);
  EXPECT_DOUBLE_EQ(Nrc("GLVTCJ", buy).AsFloat(), 12.5);
  EXPECT_DOUBLE_EQ(Nrc("LOTSTN", buy).AsFloat(), 0);
  EXPECT_DOUBLE_EQ(Nrc("LOTZPR", buy).AsFloat(), 0);
  EXPECT_TRUE(Nrc("SFBRK", buy).IsNull());
  EXPECT_TRUE(Nrc("STKNJNRC", buy).IsNull());
  EXPECT_EQ(Nrc("SPR", buy), Scalar("SELECT SPR FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", package}}));
  EXPECT_EQ(Nrc("SPRMILLIS", buy), Scalar("SELECT SPRMILLS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", package}}));
  EXPECT_EQ(Nrc("PRJ", buy), Scalar("SELECT VNESENO FROM NETNRC WHERE IDNETNRC = :I", {{"I", buy}}));
  // One ACT row with SFACT + records the insert into NRC.
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM ACT WHERE TBL = 'NRC' AND SFACT = '+'")), 1);

  // A second send of the same package must find the existing row and add none.
  ASSERT_EQ(Send(package), "none");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM NRC")), 1);
}

TEST_P(TransferTest, SaveOfASentPackageUpdatesRowsTheBackOfficeHasNotTakenOver) {
  const int64_t package = NewPackage("V");
  const int64_t buy = Buy(package);
  ASSERT_EQ(Send(package), "none");
  // Changes the entered quantity directly, then saves the already-sent package with status P. The
  // NRC row follows only while SFPSNR shows the back office has not taken it over.
  auto saveWithLot = [&](const std::string& lot) {
    Exec("UPDATE NETNRC SET LOT = :L WHERE IDNETNRC = :I", {{"L", std::stod(lot)}, {"I", buy}});
    TNETPaketBODM(&DM()).SavePaket(RequestOf({{"IdNetPaket", Value(package)}, {"Status", Value("P")}}), "SAVE");
  };
  saveWithLot("7");
  EXPECT_DOUBLE_EQ(Nrc("LOT", buy).AsFloat(), 7);
  // SFPSNR O still lets the save update the row.
  Exec("UPDATE NRC SET SFPSNR = 'O'");
  saveWithLot("8");
  EXPECT_DOUBLE_EQ(Nrc("LOT", buy).AsFloat(), 8);
  // SFPSNR B stops updates, so the lot stays at 8 while NETNRC holds 9.
  Exec("UPDATE NRC SET SFPSNR = 'B'");
  saveWithLot("9");
  EXPECT_DOUBLE_EQ(Nrc("LOT", buy).AsFloat(), 8);
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM NRC")), 1);
}

TEST_P(TransferTest, NewRowsDrawConsecutiveBookNumbersAndUpdatesDrawNone) {
  // This setting turns on the numbering that STKNJNRC and the N/K counter carry.
  SetSetting("NovoStevilcenjeKnjigeNarocil", "D");
  const int64_t first = NewPackage("V");
  const int64_t a = Buy(first), b = Buy(first, "3");
  ASSERT_EQ(Send(first), "none");
  const int64_t second = NewPackage("V");
  const int64_t c = Buy(second);
  ASSERT_EQ(Send(second), "none");
  // The numbers are sorted because the test does not fix which buy draws which number; the three
  // new rows must take 1, 2 and 3 with no gap.
  std::vector<int64_t> numbers = {IntOf(Nrc("STKNJNRC", a)), IntOf(Nrc("STKNJNRC", b)), IntOf(Nrc("STKNJNRC", c))};
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 3}));
  // Saving a sent package only updates its rows, so the counter stays at 3.
  TNETPaketBODM(&DM()).SavePaket(RequestOf({{"IdNetPaket", Value(first)}, {"Status", Value("P")}}), "SAVE");
  EXPECT_EQ(IntOf(Scalar("SELECT ST FROM ST WHERE SFST = 'N' AND SFKNG = 'K'")), 3);
}

TEST_P(TransferTest, FundMarketingPackagesTransferNothing) {
  // Account 21 with SFDJV X makes this a fund-marketing package. Its send must succeed and mark it
  // P without writing NRC.
  Exec("INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT) VALUES (21, 10, 'X', 'S-21')");
  const int64_t package = NewPackage("V", 21);
  Buy(package);
  ASSERT_EQ(Send(package), "none");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM NRC")), 0);
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", package}}), "P");
}

TEST_P(TransferTest, AutomaticFinishingNeedsTheRightForBuysAndFreeQuantityForSells) {
  // The client holds 10 units of security 100 with none reserved, the free quantity that sells are
  // checked against.
  Exec("INSERT INTO OBD (IDOBD, DAN) VALUES (1, :D)", {{"D", DateTime::FromDate(2000, 1, 1)}});
  Exec("INSERT INTO DOG (IDDOG, IDPOG, IDOBD, SFVP, DAN, VP, REZ) VALUES (1, 20, 1, 100, :D, 10, 0)",
       {{"D", DateTime::FromDate(2001, 1, 1)}});
  auto sells = [&](std::vector<std::string> lots) {
    const int64_t package = NewPackage("V");
    for (const std::string& lot : lots)
      NewEnteredOrder(package, "P", {{"SfVp", Value(100)}, {"Lot", Value(lot)}, {"BestExec", Value("D")}});
    return TNETPaketBODM(&DM()).CanFinishAutomatically(package);
  };
  // Sells in one package add up: 6 and 6+4=10 fit into 10 free units, but 6+6=12 does not.
  EXPECT_TRUE(sells({"6"}));
  EXPECT_TRUE(sells({"6", "4"}));
  EXPECT_FALSE(sells({"6", "6"}));
  const int64_t buys = NewPackage("V");
  Buy(buys);
  EXPECT_FALSE(TNETPaketBODM(&DM()).CanFinishAutomatically(buys));
  // Right 064 for user ANA is what lets the same buy finish automatically.
  Exec("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (900, 'ANA', '064')");
  EXPECT_TRUE(TNETPaketBODM(&DM()).CanFinishAutomatically(buys));
  const int64_t transfer = NewPackage("V");
  NewEnteredOrder(transfer, "+", {{"SfVp", Value(100)}, {"Lot", Value("1")}});
  // A + order never finishes automatically, whatever the quantity.
  EXPECT_FALSE(TNETPaketBODM(&DM()).CanFinishAutomatically(transfer));
  const int64_t empty = NewPackage("V");
  // An order created but never saved leaves the package unable to finish.
  TNETNRCBODM(&DM()).NewOrder(empty, "N");
  EXPECT_FALSE(TNETPaketBODM(&DM()).CanFinishAutomatically(empty));
}

TEST_P(TransferTest, CountersFailClearlyInsteadOfLoopingForever) {
  // Each call draws the next value of counter N for book K.
  EXPECT_EQ(GetNewSt(Db(), "N", "K"), 1);
  EXPECT_EQ(GetNewSt(Db(), "N", "K"), 2);
  EXPECT_EQ(ErrorOf([&] { GetNewSt(Db(), "N", ""); }), "sfKng empty for SfSt = N in DMLB.GetNewSt");
  EXPECT_EQ(ErrorOf([&] { GetNewSt(Db(), "Q", "K"); }), "Števec Q za knjigo K ne obstaja v tabeli ST.");
}

TEST_P(TransferTest, ALockHeldByAnotherServerMakesTheSendWaitOrFail) {
  // Inserts a lock row for order processing held by user BOR on computer DRUGI. The refusal
  // message reports that holder and time.
  const auto holdLock = [&] {
    Exec("INSERT INTO KIVLCK (KIND, KEY, COUNT, TYPE, COMPUTER, USR, DATELOCKED) VALUES ('NAROCILA', 'Naročila', 1, "
         "'E', 'DRUGI', 'BOR', :T)",
         {{"T", DateTime::FromParts({2026, 12, 9, 14, 5, 7})}});
  };
  holdLock();
  // 10 ms cannot outlast the held lock, so the attempt is refused, with the lock time formatted as
  // dd.mm.yyyy and hh:mm:ss.
  const std::string refused = ErrorOf([&] { OrderBookLock(DM(), "ANA", 2, std::chrono::milliseconds(10)); });
  EXPECT_EQ(refused,
            "Obdelave ni mogoče zakleniti. Zaklenil jo je uporabnik BOR na računalniku DRUGI dne 09.12.2026 ob 14:05:07.");

  const int64_t package = NewPackage("V");
  const int64_t buy = Buy(package);
  // A separate connection deletes the lock after 1.5 s. The send succeeds only if it keeps waiting
  // past that point rather than failing at once.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    auto other = Database().Connect();
    other->Execute("DELETE FROM KIVLCK");
  });
  const std::string sent = Send(package);
  release.join();
  EXPECT_EQ(sent, "none");
  EXPECT_FALSE(Nrc("IDNRC", buy).IsNull());
  // The send removes its own lock afterwards, leaving the table empty.
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM KIVLCK")), 0);
}

RADOD_ON_BOTH_BACKENDS(TransferTest);

}  // namespace
}  // namespace radod::domain::orders

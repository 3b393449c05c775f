// Cancellation and change orders on both backends: the new order's columns, the source left
// or marked, and which orders may be cancelled.
#include "domain/orders/order_screen_cancel.h"

#include <gtest/gtest.h>

#include "orders_fixture.h"

namespace radod::domain::orders {
namespace {

using data::Value;

class OrderCancelTest : public testing::OrdersDbTest {};

TEST_P(OrderCancelTest, CancellationAndChangeOrders) {
  const int64_t paket = NewPackage("V");
  const int64_t source = TNETNRCBODM(&DM()).NewOrder(paket, "N");
  // Gives the source order a status and values in several columns, so each case can check which of
  // them reach the new order.
  Exec(
      "UPDATE NETNRC SET STATUS = 'P', SFVP = 100, LOT = 5, IDNRC = 77, STNRC = 12, OPOMBAC = 'c' "
      "WHERE IDNETNRC = :I",
      {{"I", source}});
  struct Case {
    CancelKind kind;
    std::string snr, opomba, sourceSnr;
  };
  // With Cancel the new order gets SFSNR "S" and the source is marked "O". With Change both the
  // new order and the source get "C".
  for (const Case& c : {Case{CancelKind::Cancel, "S", "Preklic naročila.", "O"},
                        Case{CancelKind::Change, "C", "Novo naročilo - sprememba.", "C"}}) {
    // Each case copies the package first, so every new order lands in its own target package. The
    // target's IDNETPAKETGEN must point back at the original package.
    const int64_t target = TNETPaketBODM(&DM()).CopyPaket(paket);
    TNETNRCBODM orders(&DM());
    const int64_t id = CreateCancelOrChange(orders, source, target, c.kind);
    // Reads one column of one order as text. A null reads as an empty string, as the IDNRC check
    // of the change case expects.
    auto column = [&](const char* name, int64_t row) {
      return Text(std::string("SELECT ") + name + " FROM NETNRC WHERE IDNETNRC = :I", {{"I", row}});
    };
    EXPECT_EQ(column("IDNETPAKET", id), std::to_string(target));
    EXPECT_EQ(column("IDNETNRCGEN", id), std::to_string(source));
    EXPECT_EQ(column("STATUS", id), "V");
    EXPECT_EQ(column("SFSNR", id), c.snr);
    EXPECT_EQ(column("OPOMBA", id), c.opomba);
    EXPECT_EQ(column("SFSNR", source), c.sourceSnr);
    EXPECT_EQ(Text("SELECT IDNETPAKETGEN FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", target}}),
              std::to_string(paket));
    // A cancellation carries IDNRC, STNRC and OPOMBAC from the source and sets STNRCINT to 0. A
    // change leaves IDNRC empty, keeps the security, sets TRANSAKCIJA to "N" and rewrites the
    // source's note.
    if (c.kind == CancelKind::Cancel) {
      EXPECT_EQ(column("IDNRC", id), "77");
      EXPECT_EQ(column("STNRC", id), "12");
      EXPECT_EQ(column("OPOMBAC", id), "c");
      EXPECT_EQ(column("STNRCINT", id), "0");
    } else {
      EXPECT_EQ(column("OPOMBA", source), "Sprememba naročila.");
      EXPECT_EQ(column("IDNRC", id), "");
      EXPECT_EQ(column("SFVP", id), "100");
      EXPECT_EQ(column("TRANSAKCIJA", id), "N");
    }
  }
  TNETNRCBODM orders(&DM());
  // A source id the test never created must raise the generic internal error rather than create a
  // row.
  EXPECT_EQ(ErrorOf([&] { CreateCancelOrChange(orders, 999999, paket, CancelKind::Cancel); }),
            "INTERNAL ERROR !");
}

// The first argument is the transaction kind and the second the status. Only "N" and "P" pass,
// with status "P", "B" or "V". Status "R" or "0" is refused, and so are kinds "O" and lowercase
// "y".
TEST(IsStornable, BuysAndSellsEnteredSentOrTaken) {
  EXPECT_TRUE(IsStornable("N", "P"));
  EXPECT_TRUE(IsStornable("P", "B"));
  EXPECT_TRUE(IsStornable("N", "V"));
  EXPECT_FALSE(IsStornable("N", "R"));
  EXPECT_FALSE(IsStornable("N", "0"));
  EXPECT_FALSE(IsStornable("O", "P"));
  EXPECT_FALSE(IsStornable("y", "P"));
}

RADOD_ON_BOTH_BACKENDS(OrderCancelTest);

}  // namespace
}  // namespace radod::domain::orders

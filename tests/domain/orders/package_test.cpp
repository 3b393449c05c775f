// Packages on both backends: new packages and their audit, the status rank rule, the first
// send, the registry-transfer check, contract numbers across years, rollback of a failed save
// and of a save joined to a caller's transaction, pages of the package list, summaries,
// copies and rejection.
#include <gtest/gtest.h>

#include "data/db/transaction_scope.h"
#include "orders_fixture.h"

namespace radod::domain::orders {
namespace {

using data::Value;

class PackageTest : public testing::OrdersDbTest {};

// A new package starts with status "0", the module's user and branch, VNESENO set and SPR empty.
// It also gets one '+' audit row, whose ID column holds the package id as text.
TEST_P(PackageTest, NewPackageHasItsDefaultsAndAnInsertAuditEntry) {
  TNETPaketBODM packages(&DM());
  const int64_t id = packages.NewPaket();
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}), "0");
  EXPECT_EQ(Text("SELECT USR FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}), "ANA");
  EXPECT_EQ(IntOf(Scalar("SELECT SFORG FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}})), 2);
  EXPECT_FALSE(Scalar("SELECT VNESENO FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}).IsNull());
  EXPECT_TRUE(Scalar("SELECT SPR FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}).IsNull());
  EXPECT_EQ(
      IntOf(Scalar("SELECT COUNT(*) FROM ACT WHERE TBL = 'NETPAKET' AND SFACT = '+' AND ID = :I",
                   {{"I", std::to_string(id)}})),
      1);
  // Created by a module for another user, branch and application, a new package gets SPR equal to
  // VNESENO instead of null.
  auto portal = NewDM("VAREDUZUR", 1, "X");
  TNETPaketBODM portalPackages(portal.get());
  const int64_t portalId = portalPackages.NewPaket();
  EXPECT_EQ(Scalar("SELECT SPR FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", portalId}}),
            Scalar("SELECT VNESENO FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", portalId}}));
}

// A status may not be lowered once the package is "P" or later: "P" to "V" and "O" to "P" fail,
// and so does "Z" to "0". Raising it ("P" to "O", "O" to "Z"), lowering from "V", or sending an
// empty status passes. The error names both statuses by their display names.
TEST_P(PackageTest, StatusRankRuleRefusesLoweringFromSentOn) {
  struct Case {
    std::string stored, requested, error;
  };
  const Case cases[] = {
      {"P", "V",
       "Neveljaven poskus spremembe statusa naročila. Trenutni status: \"Poslano\", nov status: "
       "\"Vneseno\"."},
      {"P", "O", "none"},
      {"O", "P",
       "Neveljaven poskus spremembe statusa naročila. Trenutni status: \"V obdelavi\", nov status: "
       "\"Poslano\"."},
      {"Z", "0",
       "Neveljaven poskus spremembe statusa naročila. Trenutni status: \"Obdelano\", nov status: "
       "\"Nov\"."},
      {"V", "0", "none"},
      {"P", "", "none"},
      {"O", "Z", "none"},
  };
  for (const Case& c : cases) {
    const int64_t id = NewPackage("V");
    // Forces the stored status with SQL so the rule is checked against exactly that value.
    Exec("UPDATE NETPAKET SET STATUS = :S WHERE IDNETPAKET = :I", {{"S", c.stored}, {"I", id}});
    const std::string error = ErrorOf([&] {
      TNETPaketBODM(&DM()).SavePaket(
          RequestOf({{"IdNetPaket", Value(id)}, {"Status", Value(c.requested)}}), "");
    });
    EXPECT_EQ(error, c.error) << c.stored << " -> " << c.requested;
    if (c.error != "none")
      EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}), c.stored);
  }
}

// The first send sets SPR and SPRMILLS. A second send keeps both exactly.
TEST_P(PackageTest, FirstSendSetsTheSendTimeOnce) {
  const int64_t id = NewPackage("V");
  ASSERT_EQ(Send(id), "none");
  const Value spr = Scalar("SELECT SPR FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}});
  const Value millis = Scalar("SELECT SPRMILLS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}});
  ASSERT_FALSE(spr.IsNull());
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}), "P");
  ASSERT_EQ(Send(id), "none");
  EXPECT_EQ(Scalar("SELECT SPR FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}), spr);
  EXPECT_EQ(Scalar("SELECT SPRMILLS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}), millis);
}

// A "P" order of security 100 with Ptz "D" makes the send fail, naming ticker KRKG. The failed
// send leaves the status at "V", SPR null and no NRC rows. Adding a "+" order of the same security
// lets the send through.
TEST_P(PackageTest, SendWithARegistrySellNeedsATransferOrderNamingTheTicker) {
  const int64_t id = NewPackage("V");
  NewEnteredOrder(
      id, "P",
      {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"Ptz", Value("D")}, {"BestExec", Value("D")}});
  EXPECT_EQ(Send(id), "Za papir KRKG ni vnešen prenos iz reg. računa !");
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}), "V");
  EXPECT_TRUE(Scalar("SELECT SPR FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}).IsNull());
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM NRC")), 0);
  NewEnteredOrder(id, "+", {{"SfVp", Value(100)}, {"Lot", Value("5")}});
  EXPECT_EQ(Send(id), "none");
}

// IdPog -1 asks for a new contract. The counter starts at 57, so 2024 yields "/58", and 2025
// continues with "/59" rather than starting over. A package on the existing contract 20 gets an
// empty KRT.
TEST_P(PackageTest, NewContractNumberCountsOnAcrossYearsAndExistingContractsGetNone) {
  Exec("INSERT INTO GENID (GENNAME, ID) VALUES ('OE-PE12.IDKRT', 57)");
  auto saveNewContract = [&](int year) {
    Clock::SetForTest(DateTime::FromParts({year, 6, 1, 10, 0, 0}));
    TNETPaketBODM packages(&DM());
    const int64_t id = packages.NewPaket();
    packages.SavePaket(RequestOf({{"IdNetPaket", Value(id)},
                                  {"SfOsb", Value(10)},
                                  {"IdPog", Value(-1)},
                                  {"SfDjv", Value("N")},
                                  {"PogDMC", Value("D")},
                                  {"Status", Value("V")}}),
                       "SAVE");
    return Text("SELECT KRT FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}});
  };
  EXPECT_EQ(saveNewContract(2024), "PE12-2024/58");
  EXPECT_EQ(saveNewContract(2025), "PE12-2025/59");
  const int64_t existing = NewPackage("V");
  EXPECT_EQ(Text("SELECT KRT FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", existing}}), "");
}

// Both checks fail before anything is written, so the package keeps status "0" and no client.
TEST_P(PackageTest, NewContractChecksFailWithoutChangingThePackage) {
  struct Case {
    std::string sfDjv, pogDmc, error;
  };
  for (const Case& c :
       {Case{"", "D", "Dejavnost ni izbrana !"}, Case{"U", "", "Tip računa ni izbran !"}}) {
    const int64_t id = TNETPaketBODM(&DM()).NewPaket();
    const std::string error = ErrorOf([&] {
      TNETPaketBODM(&DM()).SavePaket(RequestOf({{"IdNetPaket", Value(id)},
                                                {"SfOsb", Value(10)},
                                                {"IdPog", Value(-1)},
                                                {"SfDjv", Value(c.sfDjv)},
                                                {"PogDMC", Value(c.pogDmc)},
                                                {"Status", Value("V")}}),
                                     "SAVE");
    });
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}), "0");
    EXPECT_TRUE(Scalar("SELECT SFOSB FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}).IsNull());
  }
  // With activity "X", the account type given as PogDMC is not stored there. POGTT gets "D"
  // instead.
  const int64_t fund = TNETPaketBODM(&DM()).NewPaket();
  TNETPaketBODM(&DM()).SavePaket(RequestOf({{"IdNetPaket", Value(fund)},
                                            {"IdPog", Value(-1)},
                                            {"SfDjv", Value("X")},
                                            {"PogDMC", Value("D")}}),
                                 "");
  EXPECT_TRUE(Scalar("SELECT POGDMC FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", fund}}).IsNull());
  EXPECT_EQ(Text("SELECT POGTT FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", fund}}), "D");
}

// The package has one entered order still at "V", so moving the package from "O" to "Z" is
// refused.
TEST_P(PackageTest, FinishingWaitsForEveryOrder) {
  const int64_t id = NewPackage("V");
  NewEnteredOrder(id, "N", {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", Value("D")}});
  Exec("UPDATE NETPAKET SET STATUS = 'O' WHERE IDNETPAKET = :I", {{"I", id}});
  EXPECT_EQ(ErrorOf([&] {
              TNETPaketBODM(&DM()).SavePaket(
                  RequestOf({{"IdNetPaket", Value(id)}, {"Status", Value("Z")}}), "");
            }),
            "Vse transakcije še niso obdelane !");
}

// When a TransactionScope is already open on the module's connection, SavePaket's change is undone
// by the outer Rollback and kept by the outer Commit.
TEST_P(PackageTest, SaveJoinedToACallersTransactionIsUndoneWithIt) {
  const int64_t id = NewPackage("V");
  {
    data::db::TransactionScope outer(DM().dbKiv());
    TNETPaketBODM(&DM()).SavePaket(
        RequestOf({{"IdNetPaket", Value(id)}, {"Opis", Value("spremenjeno")}}), "");
    outer.Rollback();
  }
  EXPECT_EQ(Text("SELECT OPIS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}), "");
  {
    data::db::TransactionScope outer(DM().dbKiv());
    TNETPaketBODM(&DM()).SavePaket(
        RequestOf({{"IdNetPaket", Value(id)}, {"Opis", Value("spremenjeno")}}), "");
    outer.Commit();
  }
  EXPECT_EQ(Text("SELECT OPIS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}), "spremenjeno");
}

// Creates 25 packages one second apart, so sorting by VNESENO DESC yields a fixed order and
// ten-row pages give 3 pages.
TEST_P(PackageTest, PackageListPagesByTenNewestFirst) {
  for (int i = 0; i < 25; ++i) {
    Clock::SetForTest(DateTime::FromParts({2026, 12, 1, 10, 0, i}));
    const int64_t id = TNETPaketBODM(&DM()).NewPaket();
    Exec("UPDATE NETPAKET SET STATUS = 'V', VNESENO = :T, SFOSB = 10 WHERE IDNETPAKET = :I",
         {{"T", DateTime::FromParts({2026, 12, 1, 10, 0, i})}, {"I", id}});
  }
  // Loads a returned packet into a DataSet and collects the IDNETPAKET values in the order they
  // were sent.
  auto idsOf = [](const std::string& packet) {
    data::DataSet rows;
    datapacket::LoadPacket(packet, rows);
    std::vector<int64_t> ids;
    for (rows.First(); !rows.Eof(); rows.Next()) ids.push_back(IntOf(rows.Get("IDNETPAKET")));
    return ids;
  };
  TNETPaketBODM packages(&DM());
  const DateTime from = DateTime::FromDate(2026, 11, 1), to = DateTime::FromDate(2026, 12, 31);
  PaketPage first = packages.GetPakets("'V','P'", "", "", 0, from, to, "N.VNESENO DESC");
  EXPECT_EQ(first.pages, 3);
  ASSERT_EQ(idsOf(first.packet).size(), 10u);
  // Page 1 returns the same rows as page 0, so page numbering starts at 1 and 0 falls back to the
  // first page.
  EXPECT_EQ(idsOf(packages.GetPakets("'V','P'", "", "", 1, from, to, "N.VNESENO DESC").packet),
            idsOf(first.packet));
  const std::vector<int64_t> last =
      idsOf(packages.GetPakets("'V','P'", "", "", 3, from, to, "N.VNESENO DESC").packet);
  // Page 3 holds the remaining 5 rows. The last of them is the first package created; the check
  // relies on package ids starting at 1 in the fresh database.
  ASSERT_EQ(last.size(), 5u);
  EXPECT_EQ(last.back(), 1);  // the oldest
  // An empty status list gives no pages and an empty packet rather than an error.
  PaketPage none = packages.GetPakets("", "", "", 0, from, to, "N.VNESENO DESC");
  EXPECT_EQ(none.pages, 0);
  EXPECT_TRUE(none.packet.empty());
  // "K10" matches the client's KRTBNK and "Nov" is a prefix of the surname Novak, so the whole
  // first page still matches.
  EXPECT_EQ(
      idsOf(packages.GetPakets("'V'", "K10", "Nov", 0, from, to, "N.VNESENO DESC").packet).size(),
      10u);
  // A name prefix is plain text: "%" matches only itself.
  EXPECT_EQ(packages.GetPakets("'V'", "", "%", 0, from, to, "N.VNESENO DESC").pages, 0);
  // Another branch sees none of them.
  auto other = NewDM("BOR", 3, "P");
  EXPECT_EQ(
      TNETPaketBODM(other.get()).GetPakets("'V'", "", "", 0, from, to, "N.VNESENO DESC").pages, 0);
}

// Status lists are refused unless they are comma-separated, quoted codes. The injected text, the
// unquoted list, "'VV'", the trailing comma and the empty quotes all fail, each error quoting the
// list. An ordering with a semicolon is refused too, while "N.IDNETPAKET ASC" is accepted.
TEST_P(PackageTest, StatusListsAndOrderingsAreCheckedNotPasted) {
  TNETPaketBODM packages(&DM());
  const DateTime from = DateTime::FromDate(2000, 1, 1), to = DateTime::FromDate(2999, 1, 1);
  for (const char* list : {"'V') OR 1=1 --", "V,P", "'VV'", "'V',", "''"})
    EXPECT_EQ(ErrorOf([&] { packages.GetPakets(list, "", "", 0, from, to, "N.VNESENO DESC"); }),
              std::string("Neveljaven seznam statusov: ") + list);
  NewPackage("V");
  EXPECT_EQ(ErrorOf([&] {
              packages.GetPakets("'V'", "", "", 0, from, to, "N.VNESENO; DROP TABLE NETPAKET");
            }),
            "Neveljaven vrstni red: N.VNESENO; DROP TABLE NETPAKET");
  EXPECT_EQ(packages.GetPakets("'V'", "", "", 0, from, to, "N.IDNETPAKET ASC").pages, 1);
}

// Three saved orders count in SUMNRC, including the one set to "Z", which also counts in
// SUMREFNRC. The unsaved draft counts in neither. OPIS joins the orders' kind names with commas.
TEST_P(PackageTest, SummaryCountsOrdersAndRefusals) {
  const int64_t id = NewPackage("V");
  NewEnteredOrder(id, "N", {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", Value("D")}});
  NewEnteredOrder(id, "+", {{"SfVp", Value(100)}, {"Lot", Value("5")}});
  const int64_t refused = NewEnteredOrder(
      id, "P", {{"SfVp", Value(100)}, {"Lot", Value("1")}, {"BestExec", Value("D")}});
  Exec("UPDATE NETNRC SET STATUS = 'Z' WHERE IDNETNRC = :I", {{"I", refused}});
  TNETNRCBODM(&DM()).NewOrder(id, "N");  // a draft does not count
  TNETPaketBODM(&DM()).RefreshSummary(id, true);
  EXPECT_EQ(Text("SELECT OPIS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}}),
            "Nakup VP,Prenos VP,Prodaja VP");
  EXPECT_EQ(IntOf(Scalar("SELECT SUMNRC FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}})), 3);
  EXPECT_EQ(IntOf(Scalar("SELECT SUMREFNRC FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}})), 1);
}

// Thirty transfer names run past the column, so OPIS is cut to exactly 250 characters while SUMNRC
// still counts all 30.
TEST_P(PackageTest, SummaryOfAFullPackageFitsItsColumn) {
  const int64_t id = NewPackage("V");
  for (int i = 0; i < 30; ++i)
    NewEnteredOrder(id, "+", {{"SfVp", Value(100)}, {"Lot", Value("1")}});
  TNETPaketBODM(&DM()).RefreshSummary(id, false);
  const std::string opis = Text("SELECT OPIS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}});
  EXPECT_EQ(opis.size(), 250u);
  EXPECT_TRUE(opis.starts_with("Prenos VP,Prenos VP,"));
  EXPECT_EQ(IntOf(Scalar("SELECT SUMNRC FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", id}})), 30);
}

TEST_P(PackageTest, CopyStartsEnteredWithAFreshNumberAndRejectionNeedsAnOpenPackage) {
  const int64_t id = NewPackage("V");
  Exec(
      "UPDATE NETPAKET SET OPIS = 'x', SUMNRC = 3, USRPRJ = 'BOR', SPR = :T, TXTNSL = 'Naslov' "
      "WHERE IDNETPAKET = :I",
      {{"T", DateTime::FromDate(2026, 1, 1)}, {"I", id}});
  // The copy gets a new id and status "V", points back at the source through IDNETPAKETGEN and
  // keeps TXTNSL. It loses OPIS, SUMNRC, USRPRJ and SPR, and receives a contract number starting
  // with "PE12-".
  const int64_t copy = TNETPaketBODM(&DM()).CopyPaket(id);
  EXPECT_NE(copy, id);
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", copy}}), "V");
  EXPECT_EQ(
      IntOf(Scalar("SELECT IDNETPAKETGEN FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", copy}})), id);
  EXPECT_EQ(Text("SELECT TXTNSL FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", copy}}), "Naslov");
  for (const char* column : {"OPIS", "SUMNRC", "USRPRJ", "SPR"})
    EXPECT_TRUE(Scalar(std::string("SELECT ") + column + " FROM NETPAKET WHERE IDNETPAKET = :I",
                       {{"I", copy}})
                    .IsNull())
        << column;
  EXPECT_TRUE(
      Text("SELECT KRT FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", copy}}).starts_with("PE12-"));

  const int64_t order = NewEnteredOrder(
      copy, "N", {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", Value("D")}});
  // Rejection sets each order of the open package to "Z" and stores the reason in OPOMBAC.
  TNETPaketBODM(&DM()).RejectOrders(copy, "Ni kritja");
  EXPECT_EQ(Text("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", {{"I", order}}), "Z");
  EXPECT_EQ(Text("SELECT OPOMBAC FROM NETNRC WHERE IDNETNRC = :I", {{"I", order}}), "Ni kritja");
  // Once the package itself is "Z", RejectOrders raises an error instead of changing the orders.
  Exec("UPDATE NETPAKET SET STATUS = 'Z' WHERE IDNETPAKET = :I", {{"I", copy}});
  EXPECT_EQ(ErrorOf([&] { TNETPaketBODM(&DM()).RejectOrders(copy, "x"); }),
            "Naročilo je obdelano. Zavrnitev transakcij ni dovoljena.");
}

RADOD_ON_BOTH_BACKENDS(PackageTest);

}  // namespace
}  // namespace radod::domain::orders

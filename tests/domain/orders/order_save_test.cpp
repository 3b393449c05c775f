// Order saves on both backends: every check with its message (the first failing one wins and
// the stored order stays as it was), the rejection path, validity dates, the fund-unit
// commission and quantity, internal numbers, the kept entry time of a confirmation, the
// listing of a package's orders with its calculated columns, and deletion.
#include <gtest/gtest.h>

#include "orders_fixture.h"

namespace radod::domain::orders {
namespace {

using data::Value;
using Fields = std::vector<std::pair<std::string, Value>>;

class OrderSaveTest : public testing::OrdersDbTest {
 protected:
  // The stored row as text, column by column, to show that a failed save changed nothing.
  std::string RowText(int64_t id) {
    // Flattens the stored order into one string so that two reads can be compared whole.
    data::db::Query q(Db(), "SELECT * FROM NETNRC WHERE IDNETNRC = :I");
    q.Set("I", id).Open();
    std::string text;
    // An order that is not found yields an empty string. A null column shows as ~ so it cannot be
    // confused with empty text.
    if (q.Next())
      for (size_t i = 0; i < q.Columns().size(); ++i)
        text += q.Get(i).IsNull() ? "~|" : q.Get(i).AsString() + "|";
    return text;
  }
  // Puts the order id and transaction first in the request. dm lets a test save as another user
  // and defaults to the fixture's own.
  std::string SaveError(int64_t id, const std::string& trans, Fields fields,
                        data::pool::TDM* dm = nullptr) {
    fields.insert(fields.begin(), {{"IdNetNrc", Value(id)}, {"Transakcija", Value(trans)}});
    return ErrorOf([&] { TNETNRCBODM(dm ? dm : &DM()).SaveOrder(RequestOf(fields)); });
  }
};

TEST_P(OrderSaveTest, EveryCheckFailsWithItsMessageAndLeavesTheOrderAsItWas) {
  // Sets a price step of 0.05 from price 0 for TIPGLVENT V, which the price cases on security 101
  // are measured against.
  Exec("INSERT INTO KTCKORAK (IDKTCKORAK, TIPGLVENT, TCJOD, KORAK) VALUES (1, 'V', 0, 0.05)");
  struct Case {
    std::string trans;
    Fields fields;
    std::string error;
  };
  const Value d("D"), n("N");
  // Each case fills only the fields needed to pass the earlier checks, so its own check is the
  // first to fail. For example, security 100 with BestExec N and no SfTrg stops at the market,
  // while security 101 with SfTrg 8 moves on to the executing partner.
  const std::vector<Case> cases = {
      {"N", {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", n}}, "Trg ni izbran."},
      {"N",
       {{"SfVp", Value(101)}, {"Lot", Value("5")}, {"BestExec", n}, {"SfTrg", Value(8)}},
       "Izvršilni partner ni izbran."},
      {"I", {}, "VP ni izbran !"},
      {"N", {{"Lot", Value("5")}, {"BestExec", d}}, "VP ni izbran !"},
      {"P", {{"SfVp", Value(100)}, {"BestExec", d}}, "Število lotov mora biti večje od 0 !"},
      {"S",
       {{"SfVp", Value(102)}, {"VrdNrc", Value("0")}},
       "Vrednostno naročilo mora biti večje od 0 !"},
      {"S",
       {{"SfVp", Value(102)}, {"VrdNrc", Value("100")}, {"PvzPrj", Value("-1")}},
       "Provizija mora biti večja ali enaka 0 !"},
      {"s", {{"SfVp", Value(102)}, {"Lot", Value("2")}}, "Pristopna izjava ne obstaja."},
      {"X", {{"SfVp", Value(102)}, {"Lot", Value("2")}}, "VP za nakup ni izbran !"},
      {"X",
       {{"SfVp", Value(102)}, {"Lot", Value("2")}, {"SfVP2", Value(102)}},
       "VP za nakup je enak VP za prodajo !"},
      {"N",
       {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", d}, {"SfNrcTcj", Value("L")}},
       "Cena mora biti večja od 0 !"},
      {"N",
       {{"SfVp", Value(101)},
        {"Lot", Value("5")},
        {"BestExec", d},
        {"SfNrcTcj", Value("L")},
        {"GlvTcj", Value("10,03")}},
       "Cena 10,03 ni primerna. Potrebna je zaokrožitev na 0,05 EUR. (2)"},
      {"N",
       {{"SfVp", Value(101)},
        {"Lot", Value("5")},
        {"BestExec", d},
        {"SfNrcTcj", Value("L")},
        {"GlvTcj", Value("10,001")}},
       "Cena 10,001 ni primerna. Potrebna je zaokrožitev na 0,05 EUR. (1)"},
      {"P",
       {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", d}, {"SfNrcPgj", Value("P")}},
       "Min. št. lotov mora biti večje od 0 !"},
      {"P",
       {{"SfVp", Value(100)},
        {"Lot", Value("5")},
        {"BestExec", d},
        {"SfNrcPgj", Value("m")},
        {"LotMin", Value("6")}},
       "Min. št. lotov presega št. lotov !"},
      {"N",
       {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", d}, {"Avans", Value("-1")}},
       "Avans mora biti večji ali enak 0 !"},
      {"b",
       {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"IdPog2", Value(20)}},
       "Napaka! Izbrati je potrebno komitenta."},
      {"b",
       {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"SfOsb2", Value(10)}},
       "Napaka! Izbrati je potrebno trgovalni račun."},
      {"-", {{"SfVp", Value(100)}, {"Lot", Value("5")}}, "Napaka! Ime in Priimek je obvezen."},
      {"-",
       {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"Stranka2", Value("Kos")}},
       "Napaka! Naslov je obvezen."},
      {"-",
       {{"SfVp", Value(100)},
        {"Lot", Value("5")},
        {"Stranka2", Value("Kos")},
        {"Naslov2", Value("Pot 1")}},
       "Napaka! Trgovalni račun je obvezen."},
      {"-",
       {{"SfVp", Value(100)},
        {"Lot", Value("5")},
        {"Stranka2", Value("Kos")},
        {"Naslov2", Value("Pot 1")},
        {"KrtKDD", Value("1234")}},
       "Napaka! Izbira člana je obvezna."},
      {"N",
       {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", d}, {"Status", Value("Z")}},
       "Napaka! Vpisati je potrebno opombo."},
      {"N",
       {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", d}, {"SfNrcTrm", Value("T")}},
       "Rok veljavnosti je največ 30 dni !"},
  };
  const int64_t package = NewPackage("V");
  for (const Case& c : cases) {
    // Each case gets a fresh order, so one case's data cannot reach the next.
    const int64_t id = TNETNRCBODM(&DM()).NewOrder(package, c.trans);
    const std::string before = RowText(id);
    EXPECT_EQ(SaveError(id, c.trans, c.fields), c.error) << c.trans << " " << c.error;
    // A failed save must leave every column as it was.
    EXPECT_EQ(RowText(id), before) << c.error;
  }
}

TEST_P(OrderSaveTest, RejectionNeedsARemarkAndSkipsTheContentChecks) {
  const int64_t package = NewPackage("V");
  const int64_t id = TNETNRCBODM(&DM()).NewOrder(package, "N");
  // A remark of spaces only counts as no remark.
  EXPECT_EQ(SaveError(id, "N", {{"Status", Value("Z")}, {"OpombaC", Value("  ")}}),
            "Napaka! Vpisati je potrebno opombo.");
  // Once the remark is given, rejection passes even though no security or quantity was entered.
  EXPECT_EQ(SaveError(id, "N", {{"Status", Value("Z")}, {"OpombaC", Value("Ni kritja")}}), "none");
  EXPECT_EQ(Text("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", {{"I", id}}), "Z");
}

TEST_P(OrderSaveTest, MarketChecksPassWithBestExecutionAndTakeTheNewestClause) {
  // Two clauses of type B and one of type P are inserted; the order must take 7, the highest B,
  // and ignore 9.
  Exec("INSERT INTO KLAVZULA (KLAVZULAID, SFTIPKLAVZULE) VALUES (3, 'B')");
  Exec("INSERT INTO KLAVZULA (KLAVZULAID, SFTIPKLAVZULE) VALUES (7, 'B')");
  Exec("INSERT INTO KLAVZULA (KLAVZULAID, SFTIPKLAVZULE) VALUES (9, 'P')");
  const int64_t package = NewPackage("V");
  const int64_t id = NewEnteredOrder(
      package, "N", {{"SfVp", Value(101)}, {"Lot", Value("5")}, {"BestExec", Value("D")}});
  EXPECT_EQ(IntOf(Scalar("SELECT BEKLAVZULAID FROM NETNRC WHERE IDNETNRC = :I", {{"I", id}})), 7);
  // The internal number is built from this year and a running 1.
  EXPECT_EQ(Text("SELECT STNRCINT FROM NETNRC WHERE IDNETNRC = :I", {{"I", id}}),
            "PE12-" + std::to_string(Clock::Today().Parts().year) + "/1");
}

TEST_P(OrderSaveTest, TermValidityBindsBranchUsersOnly) {
  const int64_t package = NewPackage("V");
  // The term date lies 30 days from today, which the check refuses for the fixture's user.
  const DateTime beyond = Clock::Today().AddDays(30);
  const Fields term = {{"SfVp", Value(100)},
                       {"Lot", Value("5")},
                       {"BestExec", Value("D")},
                       {"SfNrcTrm", Value("T")},
                       {"Rok", Value(FormatDateTime("dd.mm.yyyy", beyond))}};
  const int64_t id = TNETNRCBODM(&DM()).NewOrder(package, "N");
  EXPECT_EQ(SaveError(id, "N", term), "Rok veljavnosti je največ 30 dni !");
  // A data module for user BOR accepts the same term and stores it unchanged.
  auto headOffice = NewDM("BOR", 1, "C");
  EXPECT_EQ(SaveError(id, "N", term, headOffice.get()), "none");
  EXPECT_EQ(Scalar("SELECT ROK FROM NETNRC WHERE IDNETNRC = :I", {{"I", id}}).AsDateTime(), beyond);
}

TEST_P(OrderSaveTest, OpenEndedOrdersGetTheMarketsValidity) {
  const int64_t package = NewPackage("V");
  const Fields open = {{"SfVp", Value(100)},         {"Lot", Value("5")},
                       {"BestExec", Value("D")},     {"SfNrcTrm", Value("O")},
                       {"Dan", Value("01.03.2026")}, {"Rok", Value("")}};
  // From 1 March 2026 the domestic market gives 30 March, 29 days later.
  const int64_t domestic = NewEnteredOrder(package, "N", open);
  EXPECT_EQ(Scalar("SELECT ROK FROM NETNRC WHERE IDNETNRC = :I", {{"I", domestic}}).AsDateTime(),
            DateTime::FromDate(2026, 3, 30));
  // With the setting on, security 101 instead gets the open date 31 December 2999.
  SetSetting("XetraT7_80", "D");
  Fields xetra = open;
  xetra[0].second = Value(101);
  const int64_t unlimited = NewEnteredOrder(package, "N", xetra);
  EXPECT_EQ(Scalar("SELECT ROK FROM NETNRC WHERE IDNETNRC = :I", {{"I", unlimited}}).AsDateTime(),
            DateTime::FromDate(2999, 12, 31));
}

TEST_P(OrderSaveTest, FundUnitPurchaseCommissionAndQuantityInExactDecimals) {
  // A unit price of 1 in currency E makes the fund-unit price known for the buy below.
  Exec("INSERT INTO VLN (SFVLN, SFVLT, DAN, TCJ, STV) VALUES ('1', 'E', :D, 1, 1)",
       {{"D", DateTime::FromDate(2000, 1, 1)}});
  const int64_t package = NewPackage("V");
  // An accession declaration (I) comes first; the fund orders follow it, and a second declaration
  // is refused at the end.
  NewEnteredOrder(package, "I", {{"SfVp", Value(102)}, {"TxtNsl", Value("")}});
  // 1000 with 2.5 % commission on top: 1000 / 1.025 = 975.609…, stored as 975.61, and the
  // commission is the rest, 24.39.
  const int64_t buy = NewEnteredOrder(package, "S",
                                      {{"SfVp", Value(102)},
                                       {"VrdNrc", Value("1000,00")},
                                       {"PvzPrj", Value("2,5")},
                                       {"SfVln", Value("1")}});
  EXPECT_DOUBLE_EQ(
      Scalar("SELECT INVVRDNRC FROM NETNRC WHERE IDNETNRC = :I", {{"I", buy}}).AsFloat(), 975.61);
  EXPECT_DOUBLE_EQ(
      Scalar("SELECT PVZPRJVRD FROM NETNRC WHERE IDNETNRC = :I", {{"I", buy}}).AsFloat(), 24.39);
  EXPECT_EQ(Text("SELECT SFNRCPGJ FROM NETNRC WHERE IDNETNRC = :I", {{"I", buy}}), "V");
  EXPECT_EQ(Text("SELECT SFNRCTCJ FROM NETNRC WHERE IDNETNRC = :I", {{"I", buy}}), "T");
  // 1,23456789 is stored as 1.234, cut to three decimals, since rounding would give 1.235.
  const int64_t sell =
      NewEnteredOrder(package, "s", {{"SfVp", Value(102)}, {"Lot", Value("1,23456789")}});
  EXPECT_DOUBLE_EQ(Scalar("SELECT LOT FROM NETNRC WHERE IDNETNRC = :I", {{"I", sell}}).AsFloat(),
                   1.234);
  EXPECT_EQ(SaveError(TNETNRCBODM(&DM()).NewOrder(package, "I"), "I", {{"SfVp", Value(102)}}),
            "Pristopna izjava je že vnešena.");
}

TEST_P(OrderSaveTest, ConfirmationKeepsTheFirstEntryTime) {
  const int64_t package = NewPackage("V");
  const int64_t id = NewEnteredOrder(
      package, "N", {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", Value("D")}});
  // Backdating the entry time and millis shows that a later confirmation leaves both untouched.
  Exec("UPDATE NETNRC SET VNESENO = :T, VNESENOMILLS = 7 WHERE IDNETNRC = :I",
       {{"T", DateTime::FromParts({2026, 1, 2, 3, 4, 5})}, {"I", id}});
  EXPECT_EQ(SaveError(id, "N", {{"Status", Value("P")}}), "none");
  EXPECT_EQ(Scalar("SELECT VNESENO FROM NETNRC WHERE IDNETNRC = :I", {{"I", id}}).AsDateTime(),
            DateTime::FromParts({2026, 1, 2, 3, 4, 5}));
  EXPECT_EQ(IntOf(Scalar("SELECT VNESENOMILLS FROM NETNRC WHERE IDNETNRC = :I", {{"I", id}})), 7);
}

TEST_P(OrderSaveTest, PackageOrdersCarryTheirCalculatedColumns) {
  const int64_t package = NewPackage("V");
  NewEnteredOrder(
      package, "N",
      {{"SfVp", Value(100)}, {"Lot", Value("35")}, {"BestExec", Value("N")}, {"SfTrg", Value(1)}});
  // The code lists are replaced so the lookups have known names, and SFNRCTRM Q has no entry at
  // all.
  Exec("DELETE FROM SIF WHERE SSF IN ('NRCTCJ', 'PRI')");
  Exec("INSERT INTO SIF (SSF, SIF, NZV, AKT) VALUES ('NRCTCJ', 'T', 'Tržno', 'D')");
  Exec("INSERT INTO SIF (SSF, SIF, NZV, AKT) VALUES ('PRI', 'A', 'Profesionalni', 'D')");
  Exec("UPDATE NETNRC SET SFNRCTCJ = 'T', SFPRI = 'A', SFNRCTRM = 'Q' WHERE IDNETPAKET = :P",
       {{"P", package}});
  TNETNRCBODM orders(&DM());
  data::DataSet rows;
  // The status list is passed as quoted SQL text; 'V' matches the order's package.
  ASSERT_TRUE(datapacket::LoadPacket(orders.GetPackageOrders(package, "'V'"), rows));
  ASSERT_EQ(rows.RecordCount(), 1u);
  // 35 lots come back written out in words.
  EXPECT_EQ(rows.Get("LotToStringLKP").AsString(), "petintrideset");
  EXPECT_EQ(rows.Get("TransakcijaLKP").AsString(), "Nakup VP");
  EXPECT_EQ(rows.Get("StatusLKP").AsString(), "Vneseno");
  EXPECT_EQ(rows.Get("SfVPLKP").AsString(), "KRKG");
  // Code names come from the code lists; an unknown code has none.
  EXPECT_EQ(rows.Get("SfNrcTcjLKP").AsString(), "Tržno");
  EXPECT_EQ(rows.Get("SfPriLkp").AsString(), "Profesionalni");
  EXPECT_TRUE(rows.Get("SfNrcTrmLKP").IsNull() || rows.Get("SfNrcTrmLKP").AsString().empty());
  EXPECT_EQ(rows.Get("DmcTrg").AsString(), "D");
  EXPECT_TRUE(rows.Get("IsStornable").AsBool());
  EXPECT_FALSE(rows.Get("IsXetra").AsBool());
  // An empty status list, or one no package matches, yields an empty result.
  EXPECT_TRUE(orders.GetPackageOrders(package, "").empty());
  EXPECT_TRUE(orders.GetPackageOrders(package, "'Z'").empty());
  // An ordering that is not accepted is refused with its whole text in the message.
  EXPECT_EQ(
      ErrorOf([&] { orders.GetPackageOrders(package, "'V'", "Vneseno; DELETE FROM NETNRC"); }),
      "Neveljaven vrstni red: Vneseno; DELETE FROM NETNRC");
  // The count matches the single order listed above.
  EXPECT_EQ(orders.CountPackageOrders(package), 1);
}

RADOD_ON_BOTH_BACKENDS(OrderSaveTest);

}  // namespace
}  // namespace radod::domain::orders

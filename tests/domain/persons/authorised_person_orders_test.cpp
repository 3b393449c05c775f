// Authorised-person orders on both backends: one entry per person and package, the contract's
// persons checked only when there is a contract, the lists with the validity setting, and
// the applying of pending entries to the contract's persons.
#include <gtest/gtest.h>

#include "../orders/orders_fixture.h"
#include "domain/accounts/net_rcn_bodm.h"
#include "domain/persons/net_poo_bodm.h"
#include "domain/persons/package_acceptance.h"

namespace radod::domain::persons {
namespace {

using data::Value;
using orders::IntOf;
using orders::TNETPaketBODM;

// Exercises TNETPOOBODM and the package acceptance helpers against the NETPOO pending entries and
// the POO contract persons, with people 11 and 12 seeded in OSB before each test. Add wraps
// AddPooOrder with kind "P" and returns the thrown error text, or "none" when the call succeeds,
// so tests compare messages directly. Each test writes its own package and contract rows with
// Exec, then checks the outcome through counts and single values read from NETPOO, POO and RCN.
class AuthorisedPersonOrdersTest : public orders::testing::OrdersDbTest {
 protected:
  void SetUp() override {
    OrdersDbTest::SetUp();
    // When the backend is skipped no seed rows are written.
    if (IsSkipped()) return;
    Exec("INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK) VALUES (11, 'Kos', 'Eva', 'F', 'K11')");
    Exec("INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK) VALUES (12, 'Bor', 'Jan', 'F', 'K12')");
  }
  std::string Add(int64_t paket, int64_t person) {
    return ErrorOf([&] { TNETPOOBODM(&DM()).AddPooOrder(paket, person, "", "", "", "P"); });
  }
};

TEST_P(AuthorisedPersonOrdersTest, OnePendingEntryPerPersonAndNoneForAContractPerson) {
  const int64_t paket = NewPackage("V");
  EXPECT_EQ(Add(paket, 11), "none");
  // A second add of the same person to the same package is refused with the duplicate message.
  EXPECT_EQ(Add(paket, 11), "Pooblaščena oseba je že vnešena.");
  Exec("INSERT INTO POO (IDPOO, IDPOG, SFOSB, SFSPO) VALUES (1, 20, 12, 'P')");
  // Person 12 is refused too because they are already on contract 20, which the package from
  // NewPackage is checked against.
  EXPECT_EQ(Add(paket, 12), "Pooblaščena oseba je že vnešena.");
  // Only the first add was written, and its name joins the surname and the first name from OSB.
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM NETPOO")), 1);
  EXPECT_EQ(Text("SELECT NZV FROM NETPOO"), "Kos Eva");
  // Without a contract the package's own entries are the only check.
  const int64_t open = TNETPaketBODM(&DM()).NewPaket();
  // The package from NewPaket has no contract, so person 12 of contract 20 is accepted here.
  EXPECT_EQ(Add(open, 12), "none");
  TNETPOOBODM persons(&DM());
  // An add with an empty kind yields no value, and the checks below show that person 11 still
  // counts as new for this package.
  EXPECT_FALSE(persons.AddPooOrder(open, 11, "", "", "", "").has_value());
  // IsNewPooPerson is false when the package already holds the person or the given contract has
  // them; a zero package or contract leaves that side out.
  EXPECT_FALSE(persons.IsNewPooPerson(open, 12, 0));
  EXPECT_FALSE(persons.IsNewPooPerson(0, 12, 20));
  EXPECT_TRUE(persons.IsNewPooPerson(open, 11, 0));
  EXPECT_TRUE(persons.IsNewPooPerson(0, 11, 0));
  // An unknown entry id deletes nothing and reports false.
  EXPECT_FALSE(persons.DeletePooOrder(424242));
}

TEST_P(AuthorisedPersonOrdersTest, ContractListLeavesOutEndedPersonsWithTheSetting) {
  // The clock is set to the same day as person 11's end date in DANPGK, so the setting below
  // treats that person as ended.
  Clock::SetForTest(DateTime::FromDate(2026, 3, 10));
  Exec("INSERT INTO POO (IDPOO, IDPOG, SFOSB, SFSPO, DANPGK) VALUES (1, 20, 11, 'P', :D)",
       {{"D", DateTime::FromDate(2026, 3, 10)}});
  Exec("INSERT INTO POO (IDPOO, IDPOG, SFOSB, SFSPO) VALUES (2, 20, 12, 'Z')");
  // Counts the rows of the contract's list for a kind; an empty packet counts as zero rows and is
  // not loaded.
  auto count = [&](const std::string& kind) {
    data::DataSet rows;
    const std::string packet = TNETPOOBODM(&DM()).GetContractPooOrders(20, kind, false);
    if (packet.empty()) return size_t{0};
    datapacket::LoadPacket(packet, rows);
    return rows.RecordCount();
  };
  // Without the setting both persons are listed, and kind "Z" keeps only person 12.
  EXPECT_EQ(count(""), 2u);
  EXPECT_EQ(count("Z"), 1u);
  SetSetting("DeaktivacijaZakZast_37567", "D");
  // With the setting at "D", person 11, whose end date is today, drops out of the unfiltered list.
  EXPECT_EQ(count(""), 1u);
}

TEST_P(AuthorisedPersonOrdersTest, ApplyingMakesContractPersonsOnceAndMarksTheEntries) {
  const int64_t paket = NewPackage("V");
  ASSERT_EQ(Add(paket, 11), "none");
  ASSERT_EQ(Add(paket, 12), "none");
  // Person 12 is valid on the contract already: taken as it is.
  Exec("INSERT INTO POO (IDPOO, IDPOG, SFOSB, SFSPO) VALUES (500, 20, 12, 'P')");
  // Both pending entries are handled, so the call returns 2; person 12 is matched to the existing
  // row 500 instead of getting a new one.
  EXPECT_EQ(TNETPOOBODM(&DM()).ApplyPooOrders(paket, 20), 2);
  // Contract 20 ends with two persons: row 500 and one new kind "P" row for person 11.
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM POO WHERE IDPOG = 20")), 2);
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM POO WHERE SFOSB = 11 AND SFSPO = 'P'")), 1);
  // Each entry now points at its contract row and carries contract 20.
  EXPECT_EQ(IntOf(Scalar("SELECT IDPOO FROM NETPOO WHERE SFOSB = 12")), 500);
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM NETPOO WHERE IDPOG = 20")), 2);
  // Entries that already carry the contract are not taken again, so a second call returns 0.
  EXPECT_EQ(TNETPOOBODM(&DM()).ApplyPooOrders(paket, 20), 0);
}

TEST_P(AuthorisedPersonOrdersTest, AcceptanceAppliesAccountsAndPersonsTogetherOrNotAtAll) {
  const int64_t paket = NewPackage("V");
  ASSERT_EQ(Add(paket, 11), "none");
  accounts::TNETRCNBODM(&DM()).AddNetRcn(orders::RequestOf(
      {{"IdNetPaket", Value(paket)}, {"SfOsbBnk", Value(50)}, {"Rcn", Value("1111")}}));
  // The person's new entry cannot be written: the account stays pending too.
  Exec("UPDATE ID SET IDPOO = 40 WHERE ID = 1");
  // Row 41 belongs to contract 99, so it adds nothing to contract 20's counts.
  Exec("INSERT INTO POO (IDPOO, IDPOG, SFOSB) VALUES (41, 99, 12)");
  // The failure undoes the account as well: no RCN row, no transfer mark on NETRCN, and the person
  // entry still has no contract.
  EXPECT_NE(ErrorOf([&] { ApplyPackageAccountsAndPersons(DM(), paket); }), "none");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM RCN")), 0);
  EXPECT_EQ(Text("SELECT PRENOS FROM NETRCN"), "");
  EXPECT_TRUE(Scalar("SELECT IDPOG FROM NETPOO").IsNull());
  // With the blocking row gone, the same package applies in full.
  Exec("DELETE FROM POO");
  ApplyPackageAccountsAndPersons(DM(), paket);
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM RCN WHERE IDPOG = 20")), 1);
  EXPECT_EQ(Text("SELECT PRENOS FROM NETRCN"), "D");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM POO WHERE IDPOG = 20 AND SFOSB = 11")), 1);
}

TEST_P(AuthorisedPersonOrdersTest, ChangeOfThePackagePersonAddsOnlyANewPerson) {
  const int64_t paket = NewPackage("V");
  Exec("INSERT INTO POO (IDPOO, IDPOG, SFOSB, SFSPO) VALUES (1, 20, 12, 'P')");
  AddNewPackagePerson(DM(), paket, 12, 20);  // valid on the contract
  AddNewPackagePerson(DM(), paket, 11, 20);
  AddNewPackagePerson(DM(), paket, 11, 20);  // pending already
  // Person 12 is skipped as valid on contract 20 and the repeated person 11 finds its pending
  // entry, so one row remains, stored with kind "U".
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM NETPOO")), 1);
  EXPECT_EQ(Text("SELECT SFSPO FROM NETPOO WHERE SFOSB = 11"), "U");
}

// Instantiates every test of the fixture once per backend.
RADOD_ON_BOTH_BACKENDS(AuthorisedPersonOrdersTest);

}  // namespace
}  // namespace radod::domain::persons

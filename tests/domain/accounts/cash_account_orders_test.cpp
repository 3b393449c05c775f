// Cash-account orders and accounts on both backends: the stored number with and without the
// RCN4443 setting, one account per number, changes that keep what they do not carry, the
// account choices, the all-or-nothing transfer into accounts, and the change of a contract's
// account bound to that contract.
#include <gtest/gtest.h>

#include "../orders/orders_fixture.h"
#include "domain/accounts/net_rcn_bodm.h"
#include "domain/accounts/rcn_bodm.h"

namespace radod::domain::accounts {
namespace {

using data::Value;
using orders::IntOf;
using orders::RequestOf;
using orders::TextOf;
using orders::TNETPaketBODM;

// The fixture supplies the database, the DM() module and the SQL helpers. RADOD_ON_BOTH_BACKENDS
// at the end runs every test on both backends.
class CashAccountOrdersTest : public orders::testing::OrdersDbTest {
 protected:
  // The order is added through AddNetRcn, and the new IDNETRCN is returned. The lower-case "si56"
  // lets tests check that the stored prefix is upper-cased.
  int64_t AddOrder(int64_t idNetPaket, const std::string& rcn, const std::string& mdl = "",
                   const std::string& skl = "") {
    return TNETRCNBODM(&DM()).AddNetRcn(RequestOf({{"IdNetPaket", Value(idNetPaket)},
                                                   {"SfOsbBnk", Value(50)},
                                                   {"Rcn", Value(rcn)},
                                                   {"IBAN", Value("si56")},
                                                   {"Mdl", Value(mdl)},
                                                   {"Skl", Value(skl)}}));
  }
  // The column name is pasted into the SQL, and the key is bound as :I.
  std::string Column(const char* column, int64_t idNetRcn) {
    return Text(std::string("SELECT ") + column + " FROM NETRCN WHERE IDNETRCN = :I",
                {{"I", idNetRcn}});
  }
};

TEST_P(CashAccountOrdersTest, StoredNumberFollowsTheSettingAndOneNumberIsOneAccount) {
  const int64_t first = NewPackage("V");
  const int64_t id = AddOrder(first, "0510 0801-2345 678");
  // Without Rcn4443, spaces are removed but the hyphen is kept.
  EXPECT_EQ(Column("RCN", id), "05100801-2345678");
  EXPECT_EQ(Column("IBAN", id), "SI56");
  EXPECT_EQ(Column("RCNPOO", id), "N");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM ACT WHERE TBL = 'NETRCN' AND SFACT = '+'")), 1);
  // Both spellings normalise to the stored number, so both are refused as duplicates, and the
  // table still holds one order.
  for (const std::string& spelling : {"0510 0801-2345 678", "05100801-2345678"})
    EXPECT_EQ(ErrorOf([&] { AddOrder(first, spelling); }), "Račun " + spelling + " že obstaja.");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM NETRCN")), 1);

  // With Rcn4443 on, the hyphen is dropped as well.
  DM().Rcn4443 = true;
  const int64_t second = NewPackage("V");
  EXPECT_EQ(Column("RCN", AddOrder(second, "0510 0801-2345 678")), "051008012345678");
}

TEST_P(CashAccountOrdersTest, WrongReferenceFailsWithItsMessageAndWritesNothing) {
  const int64_t paket = NewPackage("V");
  // Under model 05 the check digit of "12345x" is 5, so "123456" is refused before any order row
  // is written.
  EXPECT_EQ(ErrorOf([&] { AddOrder(paket, "1", "05", "123456"); }),
            "Napaka. Napačna kontrolna številka v sklicu.");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM NETRCN")), 0);
  const int64_t id = AddOrder(paket, "1", "05", "123455");
  // A save carrying a wrong reference is refused too, and the stored reference stays "123455".
  EXPECT_EQ(ErrorOf([&] {
              TNETRCNBODM(&DM()).SaveNetRcn(
                  RequestOf({{"IdNetRcn", Value(id)}, {"Skl", Value("123456")}}));
            }),
            "Napaka. Napačna kontrolna številka v sklicu.");
  EXPECT_EQ(Column("SKL", id), "123455");
}

TEST_P(CashAccountOrdersTest, ChangeWithoutNumberKeepsNumberAndPrefix) {
  const int64_t id = AddOrder(NewPackage("V"), "0510-1");
  // A change that does not carry Rcn keeps the stored number and IBAN and updates only Mdl and
  // Skl.
  TNETRCNBODM(&DM()).SaveNetRcn(
      RequestOf({{"IdNetRcn", Value(id)}, {"Mdl", Value("00")}, {"Skl", Value("17")}}));
  EXPECT_EQ(Column("RCN", id), "0510-1");
  EXPECT_EQ(Column("IBAN", id), "SI56");
  EXPECT_EQ(Column("SKL", id), "17");
  // A change that carries them stores the number with spaces removed and the prefix upper-cased.
  TNETRCNBODM(&DM()).SaveNetRcn(
      RequestOf({{"IdNetRcn", Value(id)}, {"Rcn", Value("0510 2")}, {"IBAN", Value("de89")}}));
  EXPECT_EQ(Column("RCN", id), "05102");
  EXPECT_EQ(Column("IBAN", id), "DE89");
}

TEST_P(CashAccountOrdersTest, AccountChoicesKeepOtherAccountsOfAContractWithoutSettlement) {
  SetSetting("SfRcv_TRR", "T");
  // Contract 20 gets three accounts: 7 active, 5 with AKT left unset, and 6 closed ('N').
  Exec("INSERT INTO RCN (SFRCN, IDPOG, RCN, SFRCV, AKT) VALUES (7, 20, 'A7', 'T', 'D')");
  Exec("INSERT INTO RCN (SFRCN, IDPOG, RCN, SFRCV) VALUES (5, 20, 'A5', 'T')");
  Exec("INSERT INTO RCN (SFRCN, IDPOG, RCN, SFRCV, AKT) VALUES (6, 20, 'A6', 'T', 'N')");
  const int64_t paket = NewPackage("V");
  AddOrder(paket, "NEW1");
  TNETRCNBODM orders(&DM());
  struct Case {
    std::string idPog;
    int64_t count;
  };
  // POG.SfRcn is null: the package's order, then the active accounts 7 and 5.
  for (const Case& c : {Case{"20", 3}, Case{"-1", 1}, Case{"", 1}})
    EXPECT_EQ(orders.GetAccountChoices(paket, c.idPog).count, c.count) << c.idPog;
  // Even after contract 20 settles to account 5, the choices still number 3. The new order comes
  // first, then R5, then R7, and the packet has no RED column.
  Exec("UPDATE POG SET SFRCN = 5 WHERE IDPOG = 20");
  const AccountChoices choices = orders.GetAccountChoices(paket, "20");
  ASSERT_EQ(choices.count, 3);
  data::DataSet rows;
  ASSERT_TRUE(datapacket::LoadPacket(choices.packet, rows));
  std::vector<std::string> uids;
  for (rows.First(); !rows.Eof(); rows.Next()) uids.push_back(TextOf(rows.Get("UIDRCN")));
  EXPECT_EQ(uids[1], "R5");
  EXPECT_EQ(uids[2], "R7");
  EXPECT_EQ(uids[0].substr(0, 1), "N");
  EXPECT_LT(rows.FindField("RED"), 0);
  // The list of the contract's transaction accounts, lowest first, closed ones only on request.
  TRCNBODM accounts(&DM());
  data::DataSet list;
  // Two of the contract's three accounts are listed, and the current row of tRCN is the lowest, 5.
  ASSERT_TRUE(datapacket::LoadPacket(accounts.GetRcnList(20, true, true), list));
  EXPECT_EQ(list.RecordCount(), 2u);
  EXPECT_EQ(IntOf(accounts.tRCN().Get("SFRCN")), 5);
  EXPECT_EQ(accounts.CountActiveRcn(20), 2);
}

TEST_P(CashAccountOrdersTest, TransferMakesEachPendingOrderAnAccountAndTheLastSettles) {
  const int64_t paket = NewPackage("V");
  const int64_t a = AddOrder(paket, "1111"), b = AddOrder(paket, "2222");
  // An inactive account of contract 20 with order a's number already exists, so transferring a
  // reuses and reactivates it instead of adding a row.
  Exec("INSERT INTO RCN (SFRCN, IDPOG, RCN, AKT) VALUES (900, 20, '1111', 'N')");
  TNETRCNBODM(&DM()).TransferAccounts(std::to_string(paket));
  EXPECT_EQ(Column("PRENOS", a), "D");
  EXPECT_EQ(Column("PRENOS", b), "D");
  EXPECT_EQ(Column("SFRCN", a), "900");  // the contract's account of that number, edited
  const std::string sfRcnB = Column("SFRCN", b);
  // The new account from the last order, b, becomes the contract's settlement account, with SFRCV
  // 'Q' and SFOSB 10.
  EXPECT_EQ(Text("SELECT SFRCN FROM POG WHERE IDPOG = 20"), sfRcnB);
  EXPECT_EQ(Text("SELECT AKT FROM RCN WHERE SFRCN = 900"), "D");
  EXPECT_EQ(Text("SELECT SFRCV FROM RCN WHERE SFRCN = :S", {{"S", sfRcnB}}), "Q");
  EXPECT_EQ(Text("SELECT SFOSB FROM RCN WHERE SFRCN = :S", {{"S", sfRcnB}}), "10");
  // Transferring again creates no further accounts: RCN still holds only 900 and b's account.
  TNETRCNBODM(&DM()).TransferAccounts(std::to_string(paket));
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM RCN")), 2);
  // An unknown package, or a package without a contract, stops the transfer with an internal
  // error.
  EXPECT_EQ(ErrorOf([&] { TNETRCNBODM(&DM()).TransferAccounts("999999"); }),
            "INTERNAL ERROR! IdNetPaket not found.");
  const int64_t without = TNETPaketBODM(&DM()).NewPaket();
  EXPECT_EQ(ErrorOf([&] { TNETRCNBODM(&DM()).TransferAccounts(std::to_string(without)); }),
            "INTERNAL ERROR! IdPog not found.");
}

TEST_P(CashAccountOrdersTest, FailedTransferOfTheSecondOrderLeavesNothing) {
  const int64_t paket = NewPackage("V");
  const int64_t a = AddOrder(paket, "1111"), b = AddOrder(paket, "2222");
  // The second new account's key is taken already: its insert fails.
  Exec("UPDATE ID SET SFRCN = 100 WHERE ID = 1");
  Exec("INSERT INTO RCN (SFRCN, IDPOG, RCN) VALUES (102, 99, 'X')");
  EXPECT_NE(ErrorOf([&] { TNETRCNBODM(&DM()).TransferAccounts(std::to_string(paket)); }), "none");
  // The failure on the second insert also undoes the first order's transfer. No order is marked,
  // only the blocking row remains in RCN, and the contract's settlement account stays null.
  EXPECT_EQ(Column("PRENOS", a), "");
  EXPECT_EQ(Column("PRENOS", b), "");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM RCN")), 1);
  EXPECT_TRUE(Scalar("SELECT SFRCN FROM POG WHERE IDPOG = 20").IsNull());
  // A wrong reference on any pending order stops the transfer before it writes.
  Exec("DELETE FROM RCN");
  // Once the blocking row is gone, a bad check digit on b alone is enough to stop the whole
  // transfer, including a, before anything is written.
  Exec("UPDATE NETRCN SET MDL = '05', SKL = '123456' WHERE IDNETRCN = :I", {{"I", b}});
  EXPECT_EQ(ErrorOf([&] { TNETRCNBODM(&DM()).TransferAccounts(std::to_string(paket)); }),
            "Napaka. Napačna kontrolna številka v sklicu.");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM RCN")), 0);
}

TEST_P(CashAccountOrdersTest, ChangeOfContractAccountClosesOnlyThatContractsAccount) {
  // Contract 21 and its account 31 exist so that a foreign account can be given as the old one.
  Exec("INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT) VALUES (21, 10, 'N', 'T-21')");
  Exec("INSERT INTO RCN (SFRCN, IDPOG, RCN, AKT) VALUES (30, 20, 'OLD', 'D')");
  Exec("INSERT INTO RCN (SFRCN, IDPOG, RCN, AKT) VALUES (31, 21, 'OTHER', 'D')");
  NewContractAccount account;
  account.idPog = 20;
  account.sfRcnOld = 31;  // another contract's account: left open
  account.sfOsb = 10;
  account.rcn = "0510 0801-23";
  account.iban = "si56";
  const int64_t sfRcn = TNETRCNBODM(&DM()).ChangeContractAccount(account);
  EXPECT_EQ(Text("SELECT AKT FROM RCN WHERE SFRCN = 31"), "D");
  // The new account is stored with spaces and hyphen removed and becomes the contract's settlement
  // account.
  EXPECT_EQ(Text("SELECT RCN FROM RCN WHERE SFRCN = :S", {{"S", sfRcn}}), "0510080123");
  EXPECT_EQ(IntOf(Scalar("SELECT SFRCN FROM POG WHERE IDPOG = 20")), sfRcn);
  // When the old account belongs to this contract, it is closed ('N'), DANZPR is filled, and the
  // new account is settled on the contract.
  account.sfRcnOld = 30;
  const int64_t next = TNETRCNBODM(&DM()).ChangeContractAccount(account);
  EXPECT_EQ(Text("SELECT AKT FROM RCN WHERE SFRCN = 30"), "N");
  EXPECT_FALSE(Scalar("SELECT DANZPR FROM RCN WHERE SFRCN = 30").IsNull());
  EXPECT_EQ(IntOf(Scalar("SELECT SFRCN FROM POG WHERE IDPOG = 20")), next);
}

RADOD_ON_BOTH_BACKENDS(CashAccountOrdersTest);

}  // namespace
}  // namespace radod::domain::accounts

// The order screen's values on both backends: which client categories make the category a
// combined one, the takeover price among prices of other markets and days, and the unit and
// fund kind of a security.
#include "domain/orders/order_screen_values.h"

#include <gtest/gtest.h>

#include "orders_fixture.h"

namespace radod::domain::orders {
namespace {

using data::Value;

class OrderScreenValuesTest : public testing::OrdersDbTest {};

// Each case leaves exactly one KATOSB row for client 10 and asks for the flag of contract 20 and
// CFI "ESVUFR" today. The flag is "D" only when the row names contract 20 or a class that prefixes
// the CFI ("ES", "ESV"). When it names both, both must match. Its DANOD..DANDO range must also
// cover today. A row naming neither gives "N".
TEST_P(OrderScreenValuesTest, CombinedCategoryIsOneOfTheContractOrOfTheSecuritysClass) {
  const DateTime today = Clock::Today();
  struct Case {
    const char* name;
    std::optional<int64_t> idPog;
    const char* sfCfi;  // null: no class
    DateTime danOd;
    std::optional<DateTime> danDo;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"client-wide", std::nullopt, nullptr, today, std::nullopt, "N"},
      {"of the contract", 20, nullptr, today, std::nullopt, "D"},
      {"of another contract", 21, nullptr, today, std::nullopt, "N"},
      {"of the security's class", std::nullopt, "ES", today, std::nullopt, "D"},
      {"of another class", std::nullopt, "DB", today, std::nullopt, "N"},
      {"of the contract and the class", 20, "ESV", today, std::nullopt, "D"},
      {"of the contract and another class", 20, "DB", today, std::nullopt, "N"},
      {"ended yesterday", 20, nullptr, today.AddDays(-9), today.AddDays(-1), "N"},
      {"from tomorrow", 20, nullptr, today.AddDays(1), std::nullopt, "N"},
  };
  for (const Case& c : cases) {
    // Clears the table so that only this case's row can make the flag "D".
    Exec("DELETE FROM KATOSB");
    // Optional fields are bound as null Values, so a missing contract, class or end day is stored
    // as NULL rather than as 0 or an empty text.
    Exec(
        "INSERT INTO KATOSB (KATOSBID, SFOSB, IDPOG, SFCFI, SFPRO, SFPRI, DANOD, DANDO) VALUES "
        "(1, 10, :P, :C, 'P', 'V', :OD, :DO)",
        {{"P", c.idPog ? Value(*c.idPog) : Value()},
         {"C", c.sfCfi ? Value(c.sfCfi) : Value()},
         {"OD", c.danOd},
         {"DO", c.danDo ? Value(*c.danDo) : Value()}});
    EXPECT_EQ(CombinedCategoryFlag(DM(), 10, 20, "ESVUFR", today), c.expected) << c.name;
  }
  // Without a security only the contract's categories count; without a client nothing does.
  Exec("UPDATE KATOSB SET DANOD = :D, IDPOG = 20, SFCFI = NULL", {{"D", today}});
  // The row now ties only to contract 20, so an empty CFI still gives "D", while client 0 gives
  // "N" even with that row in place.
  EXPECT_EQ(CombinedCategoryFlag(DM(), 10, 20, "", today), "D");
  EXPECT_EQ(CombinedCategoryFlag(DM(), 0, 20, "ESVUFR", today), "N");
}

// Market 5 is added with SFTRZ 'P', which makes it the takeover market here. Before any TCN row
// exists there is no price.
TEST_P(OrderScreenValuesTest, TakeoverPriceIsTheLatestOfATakeoverMarketUpToTheDay) {
  const DateTime today = Clock::Today();
  Exec("INSERT INTO TRG (SFTRG, SFTRZ, NZV) VALUES (5, 'P', 'Prevzem')");
  EXPECT_FALSE(TakeoverPrice(DM(), 100, today).has_value());
  struct Price {
    int64_t market;
    DateTime day;
    std::optional<double> tcj;
  };
  // Up to today the answer is 11.5. The null price one day back is skipped, the newer 50.0 is on
  // market 1 and does not count, and the 12.0 two days ahead is too late. From today+3 on, 12.0 is
  // the latest.
  const std::vector<Price> prices = {{5, today.AddDays(-5), 10.0},
                                     {5, today.AddDays(-2), 11.5},
                                     {5, today.AddDays(-1), std::nullopt},
                                     {1, today, 50.0},
                                     {5, today.AddDays(2), 12.0}};
  // Counts up so every inserted price row gets its own IDTCN, starting at 1.
  int64_t id = 0;
  for (const Price& p : prices)
    Exec("INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, TCJ) VALUES (:I, :T, 100, :D, :P)",
         {{"I", ++id}, {"T", p.market}, {"D", p.day}, {"P", p.tcj ? Value(*p.tcj) : Value()}});
  EXPECT_EQ(TakeoverPrice(DM(), 100, today), 11.5);
  EXPECT_EQ(TakeoverPrice(DM(), 100, today.AddDays(3)), 12.0);
  // Security 101 has no prices and 0 is no security; both give an empty optional rather than 0.
  EXPECT_FALSE(TakeoverPrice(DM(), 101, today).has_value());
  EXPECT_FALSE(TakeoverPrice(DM(), 0, today).has_value());
}

// Security 101 gets unit code '%', which the SIF list names 'PCT', and a CFI padded with spaces.
// Security 102 gets fund kind 'M'. Contract 20 gets depository client 2.
TEST_P(OrderScreenValuesTest, SecurityUnitFundKindAndDepositoryClient) {
  Exec("INSERT INTO SIF (SSF, SIF, KRT, NZV) VALUES ('ENT', '%', 'PCT', 'Odstotek')");
  Exec("UPDATE SFVP SET SFGLVENT = '%', CFI = ' DBFT ' WHERE SFVP = 101");
  Exec("INSERT INTO SFVPSKL (SFVP, SFVRSSKL) VALUES (102, 'M')");
  Exec("UPDATE POG SET SFOSBPOG = 2 WHERE IDPOG = 20");
  struct Case {
    int64_t sfVp;
    const char *unit, *fundKind, *cfi;
  };
  // A unit without a name in the list is shown by its code.
  for (const Case& c : {Case{100, "V", "", ""}, Case{101, "PCT", "", "DBFT"},
                        Case{102, "V", "M", ""}, Case{999, "", "", ""}, Case{0, "", "", ""}}) {
    // Expected results: 100 keeps its unit 'V', 101 shows 'PCT' and the trimmed CFI "DBFT", 102
    // shows fund kind 'M', and an unknown or zero security gives empty fields throughout.
    const SecurityFacts facts = ReadSecurityFacts(DM(), c.sfVp);
    EXPECT_EQ(facts.unit, c.unit) << c.sfVp;
    EXPECT_EQ(facts.fundKind, c.fundKind) << c.sfVp;
    EXPECT_EQ(facts.cfi, c.cfi) << c.sfVp;
  }
  // The value is returned as text. A new-contract marker (-1) or an unknown contract gives an
  // empty string.
  EXPECT_EQ(ContractDepositoryClient(DM(), 20), "2");
  EXPECT_EQ(ContractDepositoryClient(DM(), -1), "");
  EXPECT_EQ(ContractDepositoryClient(DM(), 999), "");
}

RADOD_ON_BOTH_BACKENDS(OrderScreenValuesTest);

}  // namespace
}  // namespace radod::domain::orders

// The security sections of the order screen on both backends: the held funds of a fund buy
// with the single one preselected and its entry fee, and the foreign market's default partner
// of a new buy order.
#include "domain/securities/order_screen_securities.h"

#include <gtest/gtest.h>

#include "domain/securities/securities_fixture.h"

namespace radod::domain::securities {
namespace {

using testing::Day;
using testing::kToday;
using testing::ReadRows;
using testing::Section;
using testing::SectionNames;
using testing::SecuritiesTest;
using Names = std::vector<std::string>;

class OrderScreenSecuritiesTest : public SecuritiesTest {};

TEST_P(OrderScreenSecuritiesTest, AFundBuyOffersTheHeldOpenFundsAndPreselectsASingleOne) {
  Exec("INSERT INTO POG (IDPOG, SFOSB) VALUES (50, 10)");
  AddPackage(1, "D", "D", 50);
  Exec("INSERT INTO POS (IDPOS, IDPOG, SFPOS, SFVP) VALUES (1, 50, 'S', 4)");  // closed for
                                                                               // purchases
  Exec(
      "INSERT INTO NETNRC (IDNETNRC, IDNETPAKET, STATUS, TRANSAKCIJA, SFVP) VALUES (1, 1, 'V', "
      "'I', 3)");
  OrderScreenSecurityInput input{"S", 1, "D", "D", 50};
  datapacket::MultiPartResponse response;
  const OrderScreenSecurities out = AddOrderScreenSecurities(*dm_, input, kToday, response);
  EXPECT_EQ(SectionNames(response.Text()), (Names{"SFVPFILT", "SFVP2", "KTCKORAK"}));
  EXPECT_EQ(ReadRows(Section(response.Text(), "SFVPFILT")).Column("KRT"), Names{"SKLA"});
  EXPECT_EQ(out.sfVp, "3");
  EXPECT_EQ(out.pvzPrj, "1.5");
  EXPECT_EQ(out.cfi, "ESVUF");

  input.transaction = "s";  // a sale offers the closed fund too, and preselects none
  datapacket::MultiPartResponse sale;
  EXPECT_EQ(AddOrderScreenSecurities(*dm_, input, kToday, sale).sfVp, "");
  EXPECT_EQ(ReadRows(Section(sale.Text(), "SFVPFILT")).Column("KRT"), (Names{"SKLA", "SKLB"}));
}

TEST_P(OrderScreenSecuritiesTest, AForeignOnlySecurityGetsTheMarketsDefaultPartner) {
  AddPackage(2, "N", "D");
  struct Case {
    std::string sfPir, idPogPsr;
    std::string sfTrg, partner;
  };
  const std::vector<Case> cases = {{"N", "", "2", "900"}, {"N", "5", "2", "5"}, {"D", "", "", ""}};
  for (const Case& c : cases) {
    OrderScreenSecurityInput input{"N", 2, "N", "D", 0, "2", "", "", c.sfPir, c.idPogPsr};
    datapacket::MultiPartResponse response;
    const OrderScreenSecurities out = AddOrderScreenSecurities(*dm_, input, kToday, response);
    EXPECT_EQ(SectionNames(response.Text()), (Names{"SFVP", "SFVP2", "TRG", "KTCKORAK"}));
    EXPECT_EQ(out.sfTrg, c.sfTrg) << c.sfPir << c.idPogPsr;
    EXPECT_EQ(out.idPogPsr, c.partner) << c.sfPir << c.idPogPsr;
    EXPECT_FALSE(out.dmcTrg);
  }
}

RADOD_ON_BOTH_BACKENDS(OrderScreenSecuritiesTest);

}  // namespace
}  // namespace radod::domain::securities

// The head office's acceptance of rights of third parties on both backends, with the holdings
// entry and the registration fee: a pledge puts its register rows, its blocking movements and
// its fee in once; a release and a deletion are booked as releases and charged nothing; a
// second acceptance is refused; a fault on the way leaves nothing behind.
#include <gtest/gtest.h>

#include "../holdings/holdings_fixture.h"
#include "domain/orders/row_values.h"
#include "domain/rights/head_office_rights.h"
#include "domain/rights/third_right_bodm.h"

namespace radod::domain::rights {
namespace {

using data::Value;
using domain::testing::Day;
using holdings::testing::kCustody;
using holdings::testing::kShare;
using orders::RequestOf;

constexpr int64_t kPledgePackage = 900, kReleasePackage = 901, kDeletionPackage = 902;

class ThirdRightAcceptanceTest : public holdings::testing::HoldingsDbTest {
 protected:
  void SetUp() override {
    HoldingsDbTest::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO SFDOG (SFDOG, NZV, DVK, DVKCEN, AKT) VALUES (40, 'Vpis', 22, 'N', 'D')");
    Exec("INSERT INTO CNK (SFSTO, DANVLJ, CEN, SFVLT, IDDDV) VALUES (40, :D, 0, 'E', 1)",
         {{"D", Day(2026, 1, 1)}});
    Exec("INSERT INTO SIFDDVDET (IDDDV, VELJAOD, VELJADO, PTCDDV) VALUES (1, NULL, NULL, 22)");
    Exec(
        "UPDATE SFPT SET PREDMETZASTAVE = 'V', NACINOBRACUNASTO = 'F', STOCENA = 20 WHERE SFPT = "
        "1");
    Exec("UPDATE SFPT SET PREDMETZASTAVE = 'V', NACINOBRACUNASTO = '0' WHERE SFPT = 2");
    for (int64_t paket : {kPledgePackage, kReleasePackage, kDeletionPackage})
      Exec(
          "INSERT INTO NETPAKET (IDNETPAKET, IDPOG, SFOSB, STATUS, USR) VALUES (:P, 100, 1, 'P', "
          "'ANA')",
          {{"P", paket}});
    // The register right of the fixture belongs to another contract's history; start clean.
    Exec("DELETE FROM NETPT");
    Exec("DELETE FROM PTVP");
    Exec("DELETE FROM PT");

    TTHIRDRIGHT rights(dm_.get());
    RightValues v;
    v.idNetPaket = kPledgePackage;
    v.sfPt = 1;
    v.idPog = 100;
    v.idPogDpt = kCustody;
    v.sfDjv = "N";
    v.dan = Day(2026, 5, 4);
    v.sfSto = 40;
    pledge_ = rights.SaveRight(v);
    lineA_ = rights.AddRightSecurity(pledge_, kPledgePackage, kShare, kCustody, 100);
    lineB_ = rights.AddRightSecurity(pledge_, kPledgePackage, kShare, kCustody, 50);
    BeneficiaryValues bank;
    bank.share = 100;
    bank.nzv = "Banka";
    rights.AddBeneficiary(pledge_, kPledgePackage, bank);
  }

  std::string Accept(int64_t idNetPt, int64_t paket) {
    try {
      MakeHeadOfficeRights(*dm_)->Accept(idNetPt, paket, RequestOf({{"SFSTO", Value(40)}}), "ANA");
    } catch (const RadodError& e) {
      return e.what();
    }
    return "none";
  }
  double Blocked() { return Number("SELECT SUM(REZ) FROM DOG WHERE IDPOG = 100 AND SFVP = 1"); }
  // Register rows, holdings movements and fee records together.
  std::vector<int64_t> Written() {
    return {Count("SELECT COUNT(*) FROM PT"),    Count("SELECT COUNT(*) FROM PTVP"),
            Count("SELECT COUNT(*) FROM PTUPR"), Count("SELECT COUNT(*) FROM PTVPDEL"),
            Count("SELECT COUNT(*) FROM DOG"),   Count("SELECT COUNT(*) FROM STO")};
  }
  std::string Status(int64_t idNetPt) {
    data::db::Query q(dm_->dbKiv(), "SELECT STATUS FROM NETPT WHERE IDNETPT = :ID");
    q.Set("ID", idNetPt).Open();
    return q.Next() ? orders::TextOf(q.Get(size_t{0})) : "";
  }
  int64_t RegisterId() {
    return Count("SELECT IDPT FROM NETPT WHERE IDNETPT = " + std::to_string(pledge_));
  }

  int64_t pledge_ = 0, lineA_ = 0, lineB_ = 0;
};

TEST_P(ThirdRightAcceptanceTest, AFaultOnTheWayLeavesNothingBehind) {
  // The fee's price is in a currency without a rate: the charge fails after the register
  // entry and the holdings movements were written.
  Exec("UPDATE CNK SET SFVLT = 'U'");
  EXPECT_NE(Accept(pledge_, kPledgePackage), "none");
  EXPECT_EQ(Written(), (std::vector<int64_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Status(pledge_), "V");
  EXPECT_EQ(RegisterId(), 0);
  Exec("UPDATE CNK SET SFVLT = 'E'");
  EXPECT_EQ(Accept(pledge_, kPledgePackage), "none");
}

TEST_P(ThirdRightAcceptanceTest, PledgeReleaseAndDeletionEachAcceptedOnce) {
  struct Step {
    const char* what;
    std::function<int64_t()> request;  // the pending right to accept
    int64_t paket;
    std::vector<int64_t> written;  // PT, PTVP, PTUPR, PTVPDEL, DOG, STO
    double blocked;
  };
  const Step steps[] = {
      {"pledge of two lines with a beneficiary",
       [&] { return pledge_; },
       kPledgePackage,
       {1, 2, 1, 0, 2, 1},
       150},
      {"release of 30 from the first line",
       [&] {
         return TTHIRDRIGHT(dm_.get()).RequestSecurityRelease(RegisterId(), lineA_, 30,
                                                              Day(2026, 6, 1), kReleasePackage);
       },
       kReleasePackage,
       {1, 2, 1, 1, 2, 1},
       120},
      {"deletion of the right",
       [&] {
         return TTHIRDRIGHT(dm_.get()).RequestRightDeletion(kDeletionPackage, RegisterId(), "konec",
                                                            Day(2026, 6, 2));
       },
       kDeletionPackage,
       {1, 2, 1, 1, 4, 1},
       0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int64_t request = step.request();
    ASSERT_EQ(Accept(request, step.paket), "none");
    EXPECT_EQ(Status(request), "R");
    EXPECT_EQ(Written(), step.written);
    EXPECT_EQ(Blocked(), step.blocked);
    // A second acceptance is refused and writes nothing.
    EXPECT_NE(Accept(request, step.paket).find("je že vpisana v register"), std::string::npos);
    EXPECT_EQ(Written(), step.written);
    EXPECT_EQ(Blocked(), step.blocked);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PT WHERE IZBRIS = 'D'"), 1);
  EXPECT_EQ(Count("SELECT LOT FROM PTVPDEL"), 30);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PTVPDEL D JOIN NETPTVP V ON V.IDPTVP = D.IDPTVP WHERE "
                  "V.IDNETPTVP = " +
                  std::to_string(lineA_)),
            1);
}

TEST_P(ThirdRightAcceptanceTest, RefusedRightsStayRefusedAndWriteNothing) {
  auto rights = MakeHeadOfficeRights(*dm_);
  rights->Refuse(RequestOf({{"IDNETPT", Value(pledge_)}}));
  EXPECT_EQ(Status(pledge_), "Z");
  EXPECT_NE(Accept(pledge_, kPledgePackage), "none");
  EXPECT_EQ(Written(), (std::vector<int64_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Status(pledge_), "Z");
  EXPECT_EQ(Count("SELECT SUMREFNRC FROM NETPAKET WHERE IDNETPAKET = 900"), 1);
}

RADOD_ON_BOTH_BACKENDS(ThirdRightAcceptanceTest);

}  // namespace
}  // namespace radod::domain::rights

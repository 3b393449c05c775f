// The rights module on both backends: direct rights, rights through groups, the per-call answer
// cache, the refusal naming the right, and user names that are data, never SQL.
#include "security/rights/rgt_bodm.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/errors.h"
#include "data/schema/installer.h"
#include "support/db_backends.h"

namespace radod::security {
namespace {

using testing::InstalledDbTest;

class RgtBodmTest : public InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    if (IsSkipped()) return;
    // MARKO holds 232 himself; group 10 (no rights) and group 20 (221) have him, group 30
    // (063) has O'Brien only.
    Db().ExecuteScript(
        "INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (100, 'MARKO', '232');"
        "INSERT INTO GRP (IDGRP, NZV) VALUES (10, 'Brez');"
        "INSERT INTO GRP (IDGRP, NZV) VALUES (20, 'Cene');"
        "INSERT INTO GRP (IDGRP, NZV) VALUES (30, 'Prijava');"
        "INSERT INTO GRPUSR (IDGRP, USR) VALUES (10, 'MARKO');"
        "INSERT INTO GRPUSR (IDGRP, USR) VALUES (20, 'MARKO');"
        "INSERT INTO GRPUSR (IDGRP, USR) VALUES (30, 'O''Brien');"
        "INSERT INTO GRPRGT (IDGRP, SFRGT) VALUES (20, '221');"
        "INSERT INTO GRPRGT (IDGRP, SFRGT) VALUES (30, '063')");
    dm_ = std::make_unique<data::pool::TDM>(Database().Connect());
  }

  std::string Refusal(TRGTBODM& rgt, const std::string& right, const std::string& user) {
    try {
      rgt.CheckRightFor(right, user, true);
    } catch (const RadodError& e) {
      return e.Name() + ": " + e.what();
    }
    return "none";
  }

  std::unique_ptr<data::pool::TDM> dm_;
};

TEST_P(RgtBodmTest, RightsComeFromTheUserOrHisGroups) {
  struct Case {
    std::string user, right;
    bool held;
  };
  const std::vector<Case> cases = {
      {"ADMIN", "063", true},          // bootstrap rights of the administrator
      {"MARKO", "232", true},          // his own right
      {"MARKO", "221", true},          // through group 20, after group 10 gave nothing
      {"MARKO", "063", false},         // group 30 is not his
      {"marko", "232", false},         // user names are compared as stored
      {"O'Brien", "063", true},        // a quote in the name is data
      {"X' OR '1'='1", "063", false},  // and so is a condition in it
      {"X' OR USR <> '", "063", false}, {"", "232", false}, {"MARKO", "", false},
  };
  for (const Case& c : cases) {
    TRGTBODM rgt(dm_.get());
    EXPECT_EQ(rgt.CheckRightFor(c.right, c.user, false), c.held) << c.user << " " << c.right;
  }
}

TEST_P(RgtBodmTest, ASecondCheckInTheSameCallDoesNotAskTheDatabase) {
  TRGTBODM rgt(dm_.get());
  EXPECT_TRUE(rgt.CheckRightFor("221", "MARKO", false));
  EXPECT_FALSE(rgt.CheckRightFor("063", "MARKO", false));
  // Change the rights behind the module's back: its answers stay as they were.
  Db().ExecuteScript(
      "DELETE FROM GRPRGT; INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES "
      "(101, 'MARKO', '063')");
  EXPECT_TRUE(rgt.CheckRightFor("221", "MARKO", false));
  EXPECT_FALSE(rgt.CheckRightFor("063", "MARKO", false));
  EXPECT_FALSE(rgt.tRGT().Active());  // the tables are closed again after every check

  TRGTBODM next(dm_.get());  // the next call reads the database again
  EXPECT_FALSE(next.CheckRightFor("221", "MARKO", false));
  EXPECT_TRUE(next.CheckRightFor("063", "MARKO", false));
}

TEST_P(RgtBodmTest, AnswersForOneUserAreNotGivenToAnother) {
  TRGTBODM rgt(dm_.get());
  EXPECT_TRUE(rgt.CheckRightFor("063", "O'Brien", false));
  EXPECT_FALSE(rgt.CheckRightFor("063", "MARKO", false));
  EXPECT_TRUE(rgt.CheckRightFor("063", "O'Brien", false));
}

TEST_P(RgtBodmTest, AMissingRightIsRefusedWithItsNameWhenAsked) {
  TRGTBODM rgt(dm_.get());
  EXPECT_EQ(Refusal(rgt, "063", "MARKO"),
            "ecAccessDenied: Dostop do \"Prijava v aplikacijo poslovalnice\" ni dovoljen !");
  EXPECT_EQ(Refusal(rgt, "999", "MARKO"), "ecAccessDenied: Dostop do \"\" ni dovoljen !");
  EXPECT_EQ(Refusal(rgt, "232", "MARKO"), "none");
  EXPECT_FALSE(rgt.CheckRightFor("063", "MARKO", false));
}

TEST_P(RgtBodmTest, CheckRightAsksForTheUserOfTheCallContext) {
  TRGTBODM rgt(dm_.get());
  dm_->Usr = "MARKO";
  EXPECT_TRUE(rgt.CheckRight("221", false));
  EXPECT_THROW(rgt.CheckRight("061", true), RadodError);
  dm_->Usr = "ADMIN";
  EXPECT_TRUE(rgt.CheckRight("061", true));
}

RADOD_ON_BOTH_BACKENDS(RgtBodmTest);

}  // namespace
}  // namespace radod::security

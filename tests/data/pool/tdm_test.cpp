// The connection module: opening with KIV.INI and the alias, session names, context clearing
// and the market validity lookups (on both backends).
#include "data/pool/tdm.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/clock.h"
#include "common/errors.h"
#include "data/db/credentials.h"
#include "support/db_backends.h"

namespace radod::data::pool {
namespace {

using testing::DbTest;

// Tests for TDM. Opening from an executable directory reads scrambled credentials from KIV.INI and
// resolves the alias, either the built-in SQLite one or an entry in bin/dbalias.ini. Session names
// take the lowest number not held by a live TDM. ClearContext resets the per-login fields and
// leaves the others set. The market validity lookups run against TRG and KTC tables with the clock
// pinned, on both backends. WriteFile and OpenError let the opening tests write INI files and
// check the error name and message of each failed open.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Constructs a TDM and returns "Name: message" of the RadodError it throws. The empty string means
// the open succeeded, and that TDM is destroyed at once. Exceptions of any other type are not
// caught.
std::string OpenError(const std::filesystem::path& exeDir, const std::string& alias) {
  try {
    TDM dm(exeDir, alias);
  } catch (const RadodError& e) {
    return e.Name() + ": " + e.what();
  }
  return "";
}

TEST(TDMOpen, NeedsUserNameAndPasswordAndAKnownAlias) {
  testing::TempDir exe;
  EXPECT_EQ(OpenError(exe.Path(), "KIV"), "ecErrorUsernameMissing: Manjka Database username.");
  // A username line alone, scrambled the way KIV.INI stores it, moves the failure on to the
  // missing password.
  WriteFile(exe.Path() / "KIV.INI", "USERNAME=" + db::ScrambleCredential("kiv") + "\r\n");
  EXPECT_EQ(OpenError(exe.Path(), "KIV"), "ecErrorPasswordMissing: Manjka Database Password.");
  // A password of a single blank gives the same error as no password at all.
  WriteFile(exe.Path() / "KIV.INI", db::CredentialsFileText("kiv", " "));  // blank only
  EXPECT_EQ(OpenError(exe.Path(), "KIV"), "ecErrorPasswordMissing: Manjka Database Password.");
  WriteFile(exe.Path() / "KIV.INI", db::CredentialsFileText("kiv", "geslo"));
  // Only once the credentials are complete is the alias checked, and NOSUCH is neither built in
  // nor listed.
  EXPECT_EQ(OpenError(exe.Path(), "NOSUCH"), "ecDbUnknownAlias: Unknown database alias 'NOSUCH'");
  TDM dm(exe.Path(), "KIV");  // the built-in alias: kiv.db beside the executable
  EXPECT_EQ(dm.dbKiv().DriverName(), "SQLITE");
  EXPECT_TRUE(std::filesystem::exists(exe.Path() / "kiv.db"));
}

TEST(TDMOpen, PostgresAliasGetsTheCredentialsOfKivIni) {
  if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
  testing::TempDir exe;
  // KIV.INI sits in the parent of the directory passed to TDM, and dbalias.ini sits in that
  // directory, yet both are found.
  std::filesystem::create_directories(exe.Path() / "bin");
  WriteFile(exe.Path() / "bin/dbalias.ini",
            "[KIV]\nDRIVER=POSTGRESQL\nDATABASE=" + testing::TestPgConnectionString() + "\n");
  WriteFile(exe.Path() / "KIV.INI", db::CredentialsFileText(testing::TestPgUser(), "secret"));
  TDM dm(exe.Path() / "bin", "KIV");
  // current_user shows that the session runs as the user written to KIV.INI.
  db::Query q(dm.dbKiv(), "SELECT current_user AS U FROM DUAL");
  q.Open();
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get("U"), Value(testing::TestPgUser()));
  WriteFile(exe.Path() / "KIV.INI", db::CredentialsFileText("no_such_role_x", "secret"));
  // An unknown role makes the connection fail, and the constructor reports it as a RadodError.
  EXPECT_THROW(TDM(exe.Path() / "bin", "KIV"), RadodError);
}

// Each TDM takes the lowest session number that no live TDM holds. Destroying b frees 2 while 1
// and 3 stay taken.
TEST(TDMSession, NamesTakeTheLowestFreeNumber) {
  auto open = [] {
    return std::make_unique<TDM>(
        db::Connection::Open({"KIV", db::Backend::SQLite, ":memory:", "SQLITE"}, "u", "p"));
  };
  auto a = open();
  auto b = open();
  auto c = open();
  EXPECT_EQ(a->SessionName(), "sKiv_1");
  EXPECT_EQ(b->SessionName(), "sKiv_2");
  EXPECT_EQ(c->SessionName(), "sKiv_3");
  b.reset();
  // The TDM returned by open() is destroyed at the end of this statement, so 2 is free again
  // afterwards.
  EXPECT_EQ(open()->SessionName(), "sKiv_2");
}

TEST(TDMSession, ClearContextKeepsTheLoginValues) {
  TDM dm(db::Connection::Open({"KIV", db::Backend::SQLite, ":memory:", "SQLITE"}, "u", "p"));
  // Comma expressions set several fields in one statement, with values that differ from the
  // cleared state.
  dm.SfApp = "P", dm.Usr = "ANA", dm.SID = "123", dm.SfOrg = 7, dm.PoslDjv = "'A','B'";
  dm.Rcn4443 = true, dm.OsbDokStDni = 30, dm.XetraT7_80 = true;
  dm.ClearContext();
  // Joining the four strings checks in one step that all of them were cleared.
  EXPECT_EQ(dm.SfApp + dm.Usr + dm.SID + dm.PoslDjv, "");
  EXPECT_EQ(dm.SfOrg, 0);
  // These three fields survive ClearContext with the values set above.
  EXPECT_TRUE(dm.Rcn4443);
  EXPECT_EQ(dm.OsbDokStDni, 30);
  EXPECT_TRUE(dm.XetraT7_80);
}

class TDMMarketTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // On a skipped backend nothing is created. TearDown still resets the null dm_ and the clock,
    // which does no harm.
    if (IsSkipped()) return;
    // Pins today at 10 March 2026, so listings dated the 9th and the 11th fall on either side of
    // it. TearDown sets the clock back with nullopt.
    Clock::SetForTest(DateTime::FromParts({2026, 3, 10, 15, 30}));
    Db().ExecuteScript(
        "CREATE TABLE TRG (SFTRG INTEGER, TRG_VELJAVNOST INTEGER);"
        "CREATE TABLE KTC (SFVP INTEGER, SFTRG INTEGER, DAN DATE, DANPRK DATE);"
        "INSERT INTO TRG VALUES (3, 30);"
        "INSERT INTO TRG VALUES (5, 90);"
        "INSERT INTO TRG VALUES (8, 1);"
        "INSERT INTO TRG VALUES (12, 365);");
    const DateTime past = DateTime::FromDate(2020, 1, 1);
    // security 100: markets 5 and 3 today (3 delisted yesterday, 12 listed only tomorrow)
    AddListing(100, 5, past, nullptr);
    // Market 3 was delisted the day before the pinned today.
    AddListing(100, 3, past, DateTime::FromDate(2026, 3, 9));
    // Market 12 is listed for security 100 from tomorrow only.
    AddListing(100, 12, DateTime::FromDate(2026, 3, 11), nullptr);
    // security 200: market 8 today; security 300: market 12, delisted later
    AddListing(200, 8, past, nullptr);
    AddListing(300, 12, past, DateTime::FromDate(2026, 6, 1));
    // The TDM connects after the data is inserted, on a fresh connection to the same test
    // database.
    dm_ = std::make_unique<TDM>(Database().Connect());
  }
  void TearDown() override {
    dm_.reset();
    Clock::SetForTest(std::nullopt);
    DbTest::TearDown();
  }
  // danPrk is a Value, so callers pass nullptr for listings that have no delisting date.
  void AddListing(int vp, int trg, DateTime dan, Value danPrk) {
    Db().Execute("INSERT INTO KTC VALUES (:VP, :TRG, :DAN, :PRK)",
                 {{"VP", vp}, {"TRG", trg}, {"DAN", dan}, {"PRK", danPrk}});
  }
  std::unique_ptr<TDM> dm_;
};

TEST_P(TDMMarketTest, MarketValidity) {
  // The figure expected for an unlimited market is the number of days from the pinned today to
  // 31.12.2999, plus 1000. It depends on the clock set in SetUp.
  const int unlimited = static_cast<int>(DateTime::FromDate(2999, 12, 31).DaysSinceEpoch() -
                                         DateTime::FromDate(2026, 3, 10).DaysSinceEpoch()) +
                        1000;
  // Market 8 stores a validity of 1. With the second argument true it counts as unlimited; with
  // false the stored 1 is returned.
  EXPECT_EQ(dm_->GetTrgVeljavnost(8, true, 0), unlimited);
  EXPECT_EQ(dm_->GetTrgVeljavnost(8, false, 0), 1);           // reads the market table
  EXPECT_EQ(dm_->GetTrgVeljavnost(12, true, 12), unlimited);  // the SI ENTER market
  // Market 12 is unlimited only when it is also passed as the third argument. Otherwise its stored
  // 365 is returned.
  EXPECT_EQ(dm_->GetTrgVeljavnost(12, true, 0), 365);
  // Markets 0 and 99 have no TRG row, so both lookups give 0.
  EXPECT_EQ(dm_->GetTrgVeljavnost(0, true, 0), 0);  // no market row
  EXPECT_EQ(dm_->GetTrgVeljavnost(99, false, 0), 0);

  // Of security 100's listings, only market 5 has started and is not yet delisted today.
  EXPECT_EQ(dm_->GetTrgVp(100), 5);
  EXPECT_EQ(dm_->GetTrgVp(200), 8);
  EXPECT_EQ(dm_->GetTrgVp(999), 0);

  // Security 100: no unlimited market; the shortest validity of its listings up to today
  // (including the delisted one: the validity query does not look at DanPrk).
  EXPECT_EQ(dm_->GetVpVeljavnost(100, true, 0), 30);
  // Security 200 is listed only on market 8, so it follows market 8's rule for the second
  // argument.
  EXPECT_EQ(dm_->GetVpVeljavnost(200, true, 0), unlimited);
  EXPECT_EQ(dm_->GetVpVeljavnost(200, false, 0), 1);
  // Security 300's single market is 12, which the third argument names, so the result is
  // unlimited.
  EXPECT_EQ(dm_->GetVpVeljavnost(300, true, 12), unlimited);
  EXPECT_EQ(dm_->GetVpVeljavnost(999, true, 0), 0);

  EXPECT_TRUE(dm_->IsUnlimitedVp(200, 0));
  EXPECT_FALSE(dm_->IsUnlimitedVp(100, 0));
  EXPECT_TRUE(dm_->IsUnlimitedVp(300, 12));
  // Called on the type: market 0 with no market named is not unlimited.
  EXPECT_FALSE(TDM::IsUnlimitedTrg(0, 0));
}

RADOD_ON_BOTH_BACKENDS(TDMMarketTest);

}  // namespace
}  // namespace radod::data::pool

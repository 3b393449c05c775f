// The session check: sliding expiry in one statement, the context it loads, the caches of the
// user's identity and the login-only settings, and the durability of the touch alone.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/errors.h"
#include "data/pool/tdm.h"
#include "security/password_hash.h"
#include "security/session/ses_bodm.h"
#include "security/session/session_cache.h"
#include "security/session_id.h"
#include "security/users/business_kinds.h"
#include "security/users/usr_bodm.h"
#include "support/db_backends.h"

namespace radod::security {
namespace {

using data::Value;

// Runs the session check against an installed database on both backends with the clock frozen at
// kNow, so every sliding-expiry comparison is exact to the millisecond. SetUp inserts the user ANA
// with a fresh password hash and a right, clears the session caches and opens a TDM whose public
// context fields the check fills. TearDown releases the TDM before unfreezing the clock and
// clearing the caches again. Each test inserts SES rows through AddSession, runs Check on a new
// TSESBODM and reads the stored TID back through Tid to see whether the touch happened.
const DateTime kNow = DateTime::FromDate(2026, 3, 10).AddMinutes(9 * 60);
// A 32-character upper-case hex identifier, the shape NewSessionId produces; SES rows hold only
// its StoredSessionKey.
constexpr const char* kSid = "0123456789ABCDEF0123456789ABCDEF";

class SessionCheckTest : public testing::InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    // A skipped backend has no database to prepare, so the rest of SetUp must not run.
    if (::testing::Test::IsSkipped()) return;
    // Freezing the clock first makes the password date below and every session time in the tests
    // derive from kNow.
    Clock::SetForTest(kNow);
    // Drops cached identities and settings left by an earlier test, which would otherwise be
    // served instead of the rows inserted here.
    ResetSessionCaches();
    // ANA gets SFOSB 1 and SFORG 7; the tests read SfOrg 7 back to prove the identity came from
    // this row. DANSPRGSL is today's date.
    Db().Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT, LIMSFDJV) "
        "VALUES ('ANA', 1, 7, :G, :D, 0, 'D', 'NP')",
        {{"G", HashPassword("Geslo.123", true)}, {"D", kNow.DateOnly()}});
    Db().Execute(
        "INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (9001, 'ANA', '063')");  // the branch right
    // The check writes the session context into this TDM's public fields, which the tests then
    // inspect.
    dm_ = std::make_unique<data::pool::TDM>(Database().Connect());
  }
  void TearDown() override {
    // The TDM holds its own connection, so it is released before the base class tears the database
    // down.
    dm_.reset();
    Clock::SetForTest(std::nullopt);
    ResetSessionCaches();
    InstalledDbTest::TearDown();
  }

  // Rows are keyed by StoredSessionKey(sid), never by the raw identifier, matching the form the
  // check looks up. TID is the last touch time.
  void AddSession(const std::string& sid, DateTime tid, const std::string& user = "ANA") {
    Db().Execute(
        "INSERT INTO SES (SID, USR, TID, SFAPP, SFBTC, CMP) VALUES (:S, :U, :T, 'P', '', 'X')",
        {{"S", StoredSessionKey(sid)}, {"U", user}, {"T", tid}});
  }
  // Gives a null Value when no row matches; callers skip this for the unknown-session case.
  Value Tid(const std::string& sid) {
    data::db::Query q(Db(), "SELECT TID FROM SES WHERE SID = :S");
    q.Set("S", StoredSessionKey(sid)).Open();
    return q.Next() ? q.Get(size_t{0}) : Value();
  }
  // The check on a fresh module, as every call runs it; false when it was refused.
  bool Check(const std::string& sid) {
    // A new TSESBODM per call, as a real request gets, so state kept on the module cannot mask a
    // cache or database effect.
    TSESBODM session(dm_.get());
    try {
      session.CheckSession(sid);
      return true;
    } catch (const ESessionSecurityException& e) {
      EXPECT_STREQ(e.what(), "Potrebna je ponovna prijava !");
      return false;
    }
  }

  std::unique_ptr<data::pool::TDM> dm_;
};

TEST_P(SessionCheckTest, SlidesTheExpiryOfValidSessionsAndRefusesOthersWithoutChange) {
  struct Case {
    const char* name;
    int64_t idleMs;  // how long before now the session was last touched; < 0: no row
    bool accepted;
  };
  // Ten minutes is the inclusive limit: 600000 ms idle is still accepted, 601000 ms is refused. An
  // accepted row's TID moves to kNow, a refused one keeps its old TID.
  const Case cases[] = {
      {"touched 9 minutes ago", 9 * 60000, true},
      {"touched exactly 10 minutes ago", 10 * 60000, true},
      {"touched 10 minutes and 1 second ago", 10 * 60000 + 1000, false},
      {"touched a moment ago", 0, true},
      {"unknown", -1, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own SID, so an earlier row cannot satisfy a later lookup.
    const std::string sid = "SID" + std::to_string(++n);
    const DateTime before = kNow.AddMilliseconds(-c.idleMs);
    // A negative idle time inserts nothing, which gives the unknown-session case.
    if (c.idleMs >= 0) AddSession(sid, before);
    EXPECT_EQ(Check(sid), c.accepted);
    if (c.idleMs < 0) continue;
    // For the 10 minutes and 1 second case TID must still be kNow minus 601000 ms, proving a
    // refusal writes nothing.
    EXPECT_EQ(Tid(sid).AsDateTime().Milliseconds(), (c.accepted ? kNow : before).Milliseconds());
    if (c.accepted) {
      // An accepted check fills the context with the raw sid, not its stored key, plus the user
      // and the app.
      EXPECT_EQ(dm_->SID, sid);
      EXPECT_EQ(dm_->Usr, "ANA");
      EXPECT_EQ(dm_->SfApp, "P");
    }
  }
  // An empty identifier is refused as well.
  EXPECT_FALSE(Check(""));
}

TEST_P(SessionCheckTest, LoadsTheIdentityAndTheCurrentLoginOnlySettings) {
  // Both settings change before the first check, so the values seen must be the current rows and
  // not defaults.
  Db().Execute("UPDATE INISET SET VREDNOST = 'D' WHERE KLJUC = 'RCN4443'");
  Db().Execute("UPDATE INI SET OSBDOKSTDNI = 45 WHERE IDINI = 1");
  AddSession(kSid, kNow);
  ASSERT_TRUE(Check(kSid));
  EXPECT_EQ(dm_->SfOrg, 7);
  // PoslDjv must equal what GetBusinessKinds computes for ANA, and must not be empty.
  EXPECT_EQ(dm_->PoslDjv, GetBusinessKinds(Db(), "ANA"));
  EXPECT_FALSE(dm_->PoslDjv.empty());
  EXPECT_TRUE(dm_->Rcn4443);
  // XetraT7_80 was not touched here, so it reads false.
  EXPECT_FALSE(dm_->XetraT7_80);
  EXPECT_EQ(dm_->OsbDokStDni, 45);

  // A session of a user without a USR row: identity stays cleared, the settings still load.
  dm_->ClearContext();
  // NIHCE has a session but no USR row.
  AddSession("GONE", kNow, "NIHCE");
  ASSERT_TRUE(Check("GONE"));
  EXPECT_EQ(dm_->Usr, "NIHCE");
  EXPECT_EQ(dm_->SfOrg, 0);
  EXPECT_EQ(dm_->PoslDjv, "");
  EXPECT_TRUE(dm_->Rcn4443);
}

TEST_P(SessionCheckTest, CachedIdentityHoldsForItsLifetimeUntilLogoutOrALockInvalidatesIt) {
  // A one-minute lifetime while the clock never advances, so only an explicit invalidation or the
  // zero lifetime below can force a new read.
  ResetSessionCaches(std::chrono::minutes(1));
  AddSession(kSid, kNow);
  // A second session of the same user, so that one can be logged out without ending the session
  // under check.
  AddSession("OTHER", kNow);
  ASSERT_TRUE(Check(kSid));
  EXPECT_EQ(dm_->SfOrg, 7);

  Db().Execute("UPDATE USR SET SFORG = 8 WHERE USR = 'ANA'");
  ASSERT_TRUE(Check(kSid));
  EXPECT_EQ(dm_->SfOrg, 7) << "within its lifetime the cached identity is used";

  TSESBODM(dm_.get()).Logout("OTHER");
  ASSERT_TRUE(Check(kSid));
  EXPECT_EQ(dm_->SfOrg, 8) << "a logout of the user reads the identity again";

  Db().Execute("UPDATE USR SET SFORG = 9 WHERE USR = 'ANA'");
  {
    // The password check runs on the same TDM, so its context is given the app the sessions use.
    dm_->SfApp = "P";
    TUSRBODM users(dm_.get());
    // The wrong password must throw, and the failed attempt invalidates ANA's cached identity.
    EXPECT_THROW(users.CheckPassword("ANA", "napacno", "ANA"), ESessionSecurityException);
  }
  ASSERT_TRUE(Check(kSid));
  EXPECT_EQ(dm_->SfOrg, 9) << "a failed attempt (which can lock the user) reads it again";

  Db().Execute("UPDATE USR SET SFORG = 10 WHERE USR = 'ANA'");
  // Changing a login-only setting together with the identity shows that the settings cache is
  // renewed by the same expiry.
  Db().Execute("UPDATE INISET SET VREDNOST = 'D' WHERE KLJUC = 'XetraT7_80'");
  // A zero lifetime makes every cached entry expired at once, even under a frozen clock.
  ResetSessionCaches(std::chrono::milliseconds(0));
  ASSERT_TRUE(Check(kSid));
  EXPECT_EQ(dm_->SfOrg, 10) << "an expired entry is read again";
  EXPECT_TRUE(dm_->XetraT7_80);
}

TEST_P(SessionCheckTest, RelaxesDurabilityForTheTouchAloneAndJoinsACallersTransaction) {
  auto businessLevel = [&] {
    data::db::Query q(dm_->dbKiv(), IsPg() ? "SHOW synchronous_commit" : "PRAGMA synchronous");
    q.Open();
    q.Next();
    return q.Get(size_t{0}).AsString();
  };
  const std::string before = businessLevel();
  // One minute idle, so the check touches the row.
  AddSession(kSid, kNow.AddMinutes(-1));
  ASSERT_TRUE(Check(kSid));
  // Whatever the check changes for its own write, the level must be back to the previous one when
  // it returns.
  EXPECT_EQ(businessLevel(), before) << "later writes of the connection keep their durability";
  EXPECT_EQ(Tid(kSid).AsDateTime().Milliseconds(), kNow.Milliseconds());

  // Inside a transaction the touch belongs to it: a rollback takes it back.
  Clock::SetForTest(kNow.AddMinutes(2));
  dm_->dbKiv().StartTransaction();
  ASSERT_TRUE(Check(kSid));
  // Had the check committed the touch on its own, TID would now read kNow plus two minutes.
  dm_->dbKiv().Rollback();
  EXPECT_EQ(Tid(kSid).AsDateTime().Milliseconds(), kNow.Milliseconds());
  // Joining the caller's transaction must also leave the durability level as it was.
  EXPECT_EQ(businessLevel(), before);
}

RADOD_ON_BOTH_BACKENDS(SessionCheckTest);

}  // namespace
}  // namespace radod::security

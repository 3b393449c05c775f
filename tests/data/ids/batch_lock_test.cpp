// Batch locks as KIVLCK rows on both backends: the order lock's row, refusal to another
// connection naming the holder, release only by the holder, shared upper levels counted per
// holder, the inconsistencies found on release, and a lock race between threads.
#include <gtest/gtest.h>

#include <barrier>
#include <mutex>
#include <thread>

#include "common/clock.h"
#include "data/ids/batch_lock_error.h"
#include "common/computer_name.h"
#include "data/ids/kiv_batch_lock.h"
#include "ids_fixture.h"

namespace radod::data::ids {
namespace {

using testing::ErrorOf;

// A lock over the given key paths of kind "OBDELAVA".
class PathLock : public TBaseKivLock {
 public:
  // The keys are kept and given to AddPath again on every Refresh, after the base Refresh has run.
  // As the shared-levels test shows, the key "P;Q" yields an exclusive row for "P;Q" and a shared
  // row for its upper level "P".
  explicit PathLock(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  int TypeCode() const override { return 99; }
  std::string KindName() const override { return "OBDELAVA"; }
  void Refresh() override {
    TBaseKivLock::Refresh();
    for (const std::string& key : keys_) AddPath(key);
  }

 private:
  std::vector<std::string> keys_;
};

// The date and time in HeldText's expected message are this instant, and the clock is fixed to it
// in SetUp.
const DateTime kLockTime = DateTime::FromParts({2026, 12, 9, 14, 5, 7});

class BatchLockTest : public testing::IdsDbTest {
 protected:
  // The clock is fixed so that DATELOCKED and the refusal texts are predictable. TearDown clears
  // the fixed time before the base teardown runs.
  void SetUp() override {
    IdsDbTest::SetUp();
    Clock::SetForTest(kLockTime);
  }
  void TearDown() override {
    Clock::SetForTest(std::nullopt);
    IdsDbTest::TearDown();
  }

  // A batch lock of the user on a connection of its own.
  struct Holder {
    // The lock is built on dm's connection, so each holder is a separate connection. dm is
    // declared first, so by language rule the lock is destroyed before the connection it uses.
    std::unique_ptr<pool::TDM> dm;
    std::unique_ptr<TKivBatchLock> lock;
  };
  Holder NewHolder(const std::string& user) {
    Holder h{NewDM(), nullptr};
    h.lock = std::make_unique<TKivBatchLock>(h.dm->dbKiv(), user);
    return h;
  }

  // The KIVLCK rows as "kind|key|type|count|usr" lines in key order.
  std::vector<std::string> LockRows() {
    // The rows are read through the fixture's own connection, so they show what other holders'
    // connections have written.
    db::Query q(Db(), "SELECT KIND, KEY, TYPE, COUNT, USR FROM KIVLCK ORDER BY KIND, KEY");
    q.Open();
    std::vector<std::string> rows;
    while (q.Next()) {
      std::string row;
      for (size_t i = 0; i < 5; ++i) row += (i ? "|" : "") + q.Get(i).AsString();
      rows.push_back(row);
    }
    return rows;
  }

  // The expected refusal message. The verb differs between a refused lock ("zakleniti") and a
  // refused release ("odkleniti").
  static std::string HeldText(const std::string& verb, const std::string& user,
                              const std::string& computer) {
    return "Obdelave ni mogoče " + verb + ". Zaklenil jo je uporabnik " + user +
           " na računalniku " + computer + " dne 09.12.2026 ob 14:05:07.";
  }
};

TEST_P(BatchLockTest, OrderLockWritesOneExclusiveRowAndUnlockRemovesIt) {
  // A batch id of 0 must leave IDBTC null, while 7 is stored as given.
  for (const int64_t batchId : {int64_t{7}, int64_t{0}}) {
    SCOPED_TRACE(batchId);
    TKivBatchLock lock(DM().dbKiv(), "ANA");
    lock.AddLock(std::make_unique<TNarocilaLock>());
    lock.LockAll(batchId);
    EXPECT_TRUE(lock.Locked());
    // Without a caller's transaction, LockAll must not leave one open.
    EXPECT_FALSE(DM().dbKiv().InTransaction());
    db::Query q(Db(), "SELECT * FROM KIVLCK");
    q.Open();
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Get("KIND"), Value("NAROCILA"));
    EXPECT_EQ(q.Get("KEY"), Value("Naročila"));
    EXPECT_EQ(q.Get("TYPE"), Value("E"));
    EXPECT_EQ(q.Get("COUNT"), Value(int64_t{1}));
    EXPECT_EQ(q.Get("COMPUTER"), Value(ComputerName(20)));
    EXPECT_EQ(q.Get("USR"), Value("ANA"));
    EXPECT_EQ(q.Get("DATELOCKED"), Value(kLockTime));
    EXPECT_EQ(q.Get("IDBTC"), batchId > 0 ? Value(batchId) : Value());
    EXPECT_FALSE(q.Next());
    q.Close();

    lock.UnlockAll();
    EXPECT_FALSE(lock.Locked());
    EXPECT_EQ(lock.LockCount(), 0u);
    EXPECT_TRUE(LockRows().empty());
  }
}

TEST_P(BatchLockTest, AnotherConnectionIsRefusedWithTheHoldersNameAndComputer) {
  Holder ana = NewHolder("ANA"), bor = NewHolder("BOR");
  ana.lock->AddLock(std::make_unique<TNarocilaLock>());
  ana.lock->LockAll(1);
  bor.lock->AddLock(std::make_unique<TNarocilaLock>());
  try {
    // The refused call must leave BOR's lock empty (count 0) and must not change ANA's row. That
    // is why BOR adds its lock again before retrying once ANA has released.
    bor.lock->LockAll(2);
    FAIL() << "the second lock was granted";
  } catch (const EBatchLockError& e) {
    EXPECT_EQ(e.Name(), "ecBatchLockHeld");
    EXPECT_EQ(std::string(e.what()), HeldText("zakleniti", "ANA", ComputerName(20)));
    EXPECT_EQ(e.Reason(), EBatchLockError::kHeld);
    EXPECT_EQ(e.User(), "ANA");
    EXPECT_EQ(e.Computer(), ComputerName(20));
    EXPECT_EQ(e.DateLocked(), kLockTime);
  }
  EXPECT_FALSE(bor.lock->Locked());
  EXPECT_EQ(bor.lock->LockCount(), 0u);
  EXPECT_FALSE(bor.dm->dbKiv().InTransaction());
  EXPECT_EQ(LockRows(), std::vector<std::string>{"NAROCILA|Naročila|E|1|ANA"});

  ana.lock->UnlockAll();
  bor.lock->AddLock(std::make_unique<TNarocilaLock>());
  bor.lock->LockAll(2);
  EXPECT_EQ(LockRows(), std::vector<std::string>{"NAROCILA|Naročila|E|1|BOR"});
}

TEST_P(BatchLockTest, OnlyTheHolderOnItsComputerReleasesAnExclusiveRow) {
  struct Case {
    const char* tamper;
    std::string message;
  };
  const Case cases[] = {
      {"UPDATE KIVLCK SET COMPUTER = 'DRUGI'", HeldText("odkleniti", "ANA", "DRUGI")},
      {"UPDATE KIVLCK SET USR = 'BOR'", HeldText("odkleniti", "BOR", ComputerName(20))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tamper);
    Db().Execute("DELETE FROM KIVLCK");
    TKivBatchLock lock(DM().dbKiv(), "ANA");
    lock.AddLock(std::make_unique<TNarocilaLock>());
    lock.LockAll(0);
    // Changing the computer or the user makes the row belong to someone else. UnlockAll must then
    // refuse, name the row's holder and keep both the row and the lock object locked.
    Db().Execute(c.tamper);
    try {
      lock.UnlockAll();
      FAIL() << "released";
    } catch (const EBatchLockError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.Reason(), EBatchLockError::kHeld);
    }
    EXPECT_TRUE(lock.Locked());
    EXPECT_EQ(lock.LockCount(), 1u);
    EXPECT_EQ(LockRows().size(), 1u);
    EXPECT_FALSE(DM().dbKiv().InTransaction());
  }
}

TEST_P(BatchLockTest, MisuseOfTheLockObjectIsRefused) {
  TKivBatchLock lock(DM().dbKiv(), "ANA");
  try {
    // Releasing a lock that was never taken is refused with kNotLocked.
    lock.UnlockAll();
    FAIL() << "unlocked a fresh lock";
  } catch (const EBatchLockError& e) {
    EXPECT_EQ(std::string(e.what()), "Obdelava ni zaklenjena.");
    EXPECT_EQ(e.Reason(), EBatchLockError::kNotLocked);
  }

  auto* order = new TNarocilaLock;
  lock.AddLock(std::unique_ptr<TBaseKivLock>(order));
  EXPECT_EQ(ErrorOf([&] { lock.AddLock(std::unique_ptr<TBaseKivLock>(order)); }),
            "ecBatchLockDuplicate: Element je že v seznamu!");
  EXPECT_EQ(lock.LockCount(), 1u);

  // Once locked, both adding and locking again are refused with ecBatchLockActive, and the count
  // stays at 1.
  lock.LockAll(0);
  const std::string locked =
      "ecBatchLockActive: Obdelava je trenutno zaklenjena. Operacija ni dovoljena.";
  EXPECT_EQ(ErrorOf([&] { lock.AddLock(std::make_unique<TNarocilaLock>()); }), locked);
  EXPECT_EQ(ErrorOf([&] { lock.LockAll(0); }), locked);
  EXPECT_EQ(lock.LockCount(), 1u);
  lock.UnlockAll();
  EXPECT_TRUE(LockRows().empty());
}

TEST_P(BatchLockTest, SharedUpperLevelsCountTheirHolders) {
  Holder ana = NewHolder("ANA"), bor = NewHolder("BOR"), cene = NewHolder("CENE");
  ana.lock->AddLock(std::make_unique<PathLock>(std::vector<std::string>{"P;Q"}));
  ana.lock->LockAll(0);
  bor.lock->AddLock(std::make_unique<PathLock>(std::vector<std::string>{"P;R"}));
  bor.lock->LockAll(0);
  // Two holders share upper level "P", so its count is 2, and USR keeps the first holder, ANA.
  EXPECT_EQ(LockRows(), (std::vector<std::string>{"OBDELAVA|P|S|2|ANA", "OBDELAVA|P;Q|E|1|ANA",
                                                  "OBDELAVA|P;R|E|1|BOR"}));

  // A held last level, and an exclusive request on a shared level, are both refused; the
  // count the refused call added to "P" is rolled back with it.
  for (const char* key : {"P;Q", "P"}) {
    SCOPED_TRACE(key);
    cene.lock->AddLock(std::make_unique<PathLock>(std::vector<std::string>{key}));
    EXPECT_EQ(ErrorOf([&] { cene.lock->LockAll(0); }),
              "ecBatchLockHeld: " + HeldText("zakleniti", "ANA", ComputerName(20)));
  }
  EXPECT_EQ(LockRows().front(), "OBDELAVA|P|S|2|ANA");

  // ANA's release lowers "P" to 1; the row keeps USR as ANA, although only BOR still holds it.
  ana.lock->UnlockAll();
  EXPECT_EQ(LockRows(), (std::vector<std::string>{"OBDELAVA|P|S|1|ANA", "OBDELAVA|P;R|E|1|BOR"}));
  bor.lock->UnlockAll();
  EXPECT_TRUE(LockRows().empty());
}

TEST_P(BatchLockTest, InconsistentRowsFailTheReleaseAndKeepEveryLockObject) {
  struct Case {
    const char* tamper;
    const char* error;
  };
  const Case cases[] = {
      {"DELETE FROM KIVLCK WHERE KEY = 'P'",
       "ecBatchLockNoRowOrMany: Ne najdem zapisa tipa OBDELAVA s ključem P ali pa je zapisov "
       "več."},
      {"UPDATE KIVLCK SET TYPE = 'S' WHERE KEY = 'P;Q'",
       "ecBatchLockNoExclusiveRow: Ne najdem zapisa tipa OBDELAVA s ključem P;Q."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tamper);
    Db().Execute("DELETE FROM KIVLCK");
    TKivBatchLock lock(DM().dbKiv(), "ANA");
    lock.AddLock(std::make_unique<TNarocilaLock>());
    lock.AddLock(std::make_unique<PathLock>(std::vector<std::string>{"P;Q"}));
    lock.LockAll(0);
    // Removing the shared row, or turning the exclusive row into a shared one, makes the release
    // fail. The release must then change no row and keep both lock objects.
    Db().Execute(c.tamper);
    const std::vector<std::string> before = LockRows();
    EXPECT_EQ(ErrorOf([&] { lock.UnlockAll(); }), c.error);
    EXPECT_EQ(LockRows(), before);
    EXPECT_TRUE(lock.Locked());
    EXPECT_EQ(lock.LockCount(), 2u);
  }
}

TEST_P(BatchLockTest, AFailedLockAllLeavesNoRowOfItsEarlierLocks) {
  Holder ana = NewHolder("ANA"), bor = NewHolder("BOR");
  ana.lock->AddLock(std::make_unique<PathLock>(std::vector<std::string>{"X"}));
  ana.lock->LockAll(0);
  bor.lock->AddLock(std::make_unique<TNarocilaLock>());
  bor.lock->AddLock(std::make_unique<PathLock>(std::vector<std::string>{"X"}));
  // BOR's order lock comes before the refused path "X". No NAROCILA row of BOR may remain, and
  // BOR's count is 0.
  EXPECT_EQ(ErrorOf([&] { bor.lock->LockAll(0); }),
            "ecBatchLockHeld: " + HeldText("zakleniti", "ANA", ComputerName(20)));
  EXPECT_EQ(LockRows(), std::vector<std::string>{"OBDELAVA|X|E|1|ANA"});
  EXPECT_EQ(bor.lock->LockCount(), 0u);
}

TEST_P(BatchLockTest, LockRowsInTheCallersTransactionGoWithIt) {
  // The lock rows are written inside the caller's open transaction and not committed, so the
  // rollback removes them.
  DM().dbKiv().StartTransaction();
  TKivBatchLock lock(DM().dbKiv(), "ANA");
  lock.AddLock(std::make_unique<TNarocilaLock>());
  lock.LockAll(0);
  EXPECT_TRUE(DM().dbKiv().InTransaction());
  DM().dbKiv().Rollback();
  EXPECT_TRUE(LockRows().empty());
}

TEST_P(BatchLockTest, OfManyConnectionsRacingForTheOrderLockExactlyOneWins) {
  constexpr int kThreads = 6;
  std::vector<Holder> holders;
  for (int t = 0; t < kThreads; ++t) {
    holders.push_back(NewHolder("U" + std::to_string(t)));
    holders.back().lock->AddLock(std::make_unique<TNarocilaLock>());
  }
  // The barrier releases all six threads at once so that they race. The mutex guards the refusal
  // list, because threads append to it at the same time.
  std::barrier start(kThreads);
  std::mutex mutex;
  std::vector<std::string> refusals;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      try {
        holders[static_cast<size_t>(t)].lock->LockAll(0);
      } catch (const RadodError& e) {
        const std::lock_guard guard(mutex);
        refusals.push_back(e.Name());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  int winners = 0;
  std::string winner;
  for (const Holder& h : holders)
    if (h.lock->Locked()) ++winners, winner = h.lock->User();
  ASSERT_EQ(winners, 1);
  EXPECT_EQ(refusals.size(), static_cast<size_t>(kThreads - 1));
  // A loser either saw the winner's row, or (racing on the insert) hit the unique key.
  for (const std::string& name : refusals)
    EXPECT_TRUE(name == "ecBatchLockHeld" || name == "ecDbError") << name;
  EXPECT_EQ(LockRows(), std::vector<std::string>{"NAROCILA|Naročila|E|1|" + winner});
}

// Runs every test of the fixture on both backends.
RADOD_ON_BOTH_BACKENDS(BatchLockTest);

}  // namespace
}  // namespace radod::data::ids

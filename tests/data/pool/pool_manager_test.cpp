// The pool of connection modules: boot values, start, acquire and release with their waits,
// the overload message, creator threads and the clean-up of idle items.
#include "data/pool/pool_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "common/clock.h"
#include "common/errors.h"

namespace radod::data::pool {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Connection modules on private in-memory SQLite databases; can be told to fail.
struct Factory {
  std::atomic<int> made{0};
  std::atomic<bool> fail{false};
  TPoolManager::TdmFactory Make() {
    return [this] {
      if (fail) throw RadodError(ec::DbError, {"database unreachable"});
      ++made;
      return std::make_unique<TDM>(
          db::Connection::Open({"KIV", db::Backend::SQLite, ":memory:", "SQLITE"}, "u", "p"));
    };
  }
};

PoolSettings Settings(int maxcon, int mincon, int reqto = 10, int idleto = 10, int cleanup = 60) {
  PoolSettings s;
  s.MAXCON = maxcon, s.MINCON = mincon, s.REQTO = reqto, s.IDLETO = idleto, s.CLEANUP = cleanup;
  return s;
}

// Waits (at most a few seconds) until the pool holds count items.
bool WaitForItems(const TPoolManager& pool, size_t count) {
  const auto deadline = SteadyClock::now() + 5s;
  while (SteadyClock::now() < deadline) {
    if (pool.ItemCount() == count) return true;
    std::this_thread::sleep_for(10ms);
  }
  return pool.ItemCount() == count;
}

double SecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

TEST(PoolSettings, BootValuesWithDefaultsForBadOnes) {
  const auto read = [](std::map<std::string, std::string> boot) {
    return PoolSettings::FromBoot([&](std::string_view key) -> std::optional<std::string> {
      const auto it = boot.find(std::string(key));
      if (it == boot.end()) return std::nullopt;
      return it->second;
    });
  };
  for (const std::string bad : {"abc", "", "1.5", "-1", "99999999999"}) {
    const PoolSettings s =
        read({{"MAXCON", bad}, {"MINCON", bad}, {"REQTO", bad}, {"IDLETO", bad}, {"CLEANUP", bad}});
    EXPECT_EQ(std::vector<int>({s.MAXCON, s.MINCON, s.REQTO, s.IDLETO, s.CLEANUP}),
              std::vector<int>({5, 1, 10, 10, 60}))
        << "'" << bad << "'";
  }
  const PoolSettings missing = read({});
  EXPECT_EQ(std::vector<int>(
                {missing.MAXCON, missing.MINCON, missing.REQTO, missing.IDLETO, missing.CLEANUP}),
            std::vector<int>({5, 1, 10, 10, 60}));
  EXPECT_EQ(missing.ALIAS, "");
  const PoolSettings given = read({{"MAXCON", "8"},
                                   {"MINCON", "0"},
                                   {"REQTO", " 3 "},
                                   {"IDLETO", "0"},
                                   {"CLEANUP", "5"},
                                   {"ALIAS", "KIV"}});
  EXPECT_EQ(
      std::vector<int>({given.MAXCON, given.MINCON, given.REQTO, given.IDLETO, given.CLEANUP}),
      std::vector<int>({8, 0, 3, 0, 5}));
  EXPECT_EQ(given.ALIAS, "KIV");
  // The pool cannot work without items or with passes back to back.
  const PoolSettings zero = read({{"MAXCON", "0"}, {"CLEANUP", "0"}});
  EXPECT_EQ(zero.MAXCON, 5);
  EXPECT_EQ(zero.CLEANUP, 60);
}

TEST(TPoolManager, StartMakesMinconItemsFirstOneReadyAtOnce) {
  Factory factory;
  bool hookRan = false;
  TPoolManager pool(Settings(5, 3), factory.Make());
  pool.Initialize([&](TDM& first) {
    hookRan = true;
    EXPECT_EQ(pool.ItemCount(), 1u);
    db::Query q(first.dbKiv(), "SELECT 1 FROM DUAL");  // the first item is open already
    q.Open();
    EXPECT_TRUE(q.Next());
  });
  EXPECT_TRUE(hookRan);
  const auto start = SteadyClock::now();
  TDM& dm = pool.Acquire();
  EXPECT_LT(SecondsSince(start), 0.5);
  EXPECT_TRUE(WaitForItems(pool, 3));
  pool.Release(dm);
}

TEST(TPoolManager, OverloadAfterOnePlusReqtoSecondsReleaseLetsAWaiterThrough) {
  Factory factory;
  PoolTiming timing;
  timing.second = 300ms;  // REQTO 2 -> 0.6 s
  TPoolManager pool(Settings(1, 1, 2), factory.Make(), timing);
  pool.Initialize();
  TDM& held = pool.Acquire();

  const auto start = SteadyClock::now();
  try {
    pool.Acquire();
    ADD_FAILURE() << "a second item was handed out";
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecServerError");
    EXPECT_STREQ(e.what(), "Strežnik je preobremenjen. Poskusite znova.");
  }
  const double waited = SecondsSince(start);
  EXPECT_GE(waited, 1.5);
  EXPECT_LT(waited, 3.0);
  EXPECT_EQ(factory.made, 1);  // MAXCON reached: the creator thread made nothing

  // A release during the wait lets the waiting caller through.
  auto waiter = std::async(std::launch::async, [&] { return &pool.Acquire(); });
  std::this_thread::sleep_for(1200ms);
  pool.Release(held);
  EXPECT_EQ(waiter.get(), &held);
  pool.Release(held);
}

TEST(TPoolManager, AllBusyBelowMaxconGivesANewItemAfterOneSecond) {
  Factory factory;
  TPoolManager pool(Settings(2, 1), factory.Make());
  pool.Initialize();
  TDM& first = pool.Acquire();
  const auto start = SteadyClock::now();
  TDM& second = pool.Acquire();
  const double waited = SecondsSince(start);
  EXPECT_GE(waited, 0.9);
  EXPECT_LT(waited, 3.0);
  EXPECT_NE(&first, &second);
  EXPECT_EQ(pool.ItemCount(), 2u);
  EXPECT_EQ(pool.InUseCount(), 2u);
  pool.Release(first);
  pool.Release(second);
  EXPECT_EQ(pool.InUseCount(), 0u);
}

TEST(TPoolManager, FailedCreationIsSwallowedAndCallersTimeOut) {
  Factory factory;
  PoolTiming timing;
  timing.second = 100ms;
  TPoolManager pool(Settings(3, 1, 1), factory.Make(), timing);
  pool.Initialize();
  TDM& held = pool.Acquire();
  factory.fail = true;
  EXPECT_THROW(pool.Acquire(), RadodError);
  EXPECT_EQ(pool.ItemCount(), 1u);
  factory.fail = false;  // the slot came back: a later caller gets a new item
  TDM& next = pool.Acquire();
  EXPECT_NE(&next, &held);
  pool.Release(next);
  pool.Release(held);
}

TEST(TPoolManager, ReleaseOfAModuleNoItemOwnsIsIgnored) {
  Factory factory;
  TPoolManager pool(Settings(1, 1), factory.Make());
  pool.Initialize();
  TDM stranger(db::Connection::Open({"KIV", db::Backend::SQLite, ":memory:", "SQLITE"}, "u", "p"));
  pool.Release(stranger);
  TDM& dm = pool.Acquire();
  EXPECT_NE(&dm, &stranger);
  pool.Release(dm);
}

TEST(TPoolManager, MinconZeroDiscardsTheFirstItem) {
  Factory factory;
  TPoolManager pool(Settings(2, 0), factory.Make());
  pool.Initialize();
  EXPECT_EQ(pool.ItemCount(), 0u);
  TDM& dm = pool.Acquire();  // made on demand after one second
  EXPECT_EQ(pool.ItemCount(), 1u);
  pool.Release(dm);
}

TEST(TPoolManager, InitializeFailsWhenTheFirstConnectionFails) {
  Factory factory;
  factory.fail = true;
  TPoolManager pool(Settings(2, 1), factory.Make());
  EXPECT_THROW(pool.Initialize(), RadodError);
}

class PoolCleanUpTest : public ::testing::Test {
 protected:
  void TearDown() override { Clock::SetForTest(std::nullopt); }
  const DateTime t0_ = DateTime::FromParts({2026, 5, 4, 12, 0});
};

TEST_F(PoolCleanUpTest, DiscardsFreeItemsIdleLongerThanIdleto) {
  Clock::SetForTest(t0_);
  Factory factory;
  TPoolManager pool(Settings(5, 3), factory.Make());
  pool.Initialize();
  ASSERT_TRUE(WaitForItems(pool, 3));
  TDM* dms[3] = {&pool.Acquire(), &pool.Acquire(), &pool.Acquire()};
  TDM& busy = pool.Acquire();  // a fourth, in use and older than all: never discarded
  ASSERT_EQ(pool.ItemCount(), 4u);
  const int minutesAgo[3] = {11, 9, 30};
  for (int i = 0; i < 3; ++i) {
    Clock::SetForTest(t0_.AddMinutes(-minutesAgo[i]));
    pool.Release(*dms[i]);
  }
  Clock::SetForTest(t0_);
  pool.CleanUpPass();  // 2 items left, not more than MINCON 3: no creator thread
  EXPECT_EQ(pool.ItemCount(), 2u);
  EXPECT_EQ(pool.InUseCount(), 1u);
  // The item idle for 9 minutes is still there and handed out.
  TDM& kept = pool.Acquire();
  EXPECT_EQ(&kept, dms[1]);
  pool.Release(kept);
  pool.Release(busy);
}

TEST_F(PoolCleanUpTest, CreatorThreadOnlyWhenMoreThanMinconItemsAreLeft) {
  Clock::SetForTest(t0_);
  Factory factory;
  TPoolManager pool(Settings(5, 1), factory.Make());
  pool.Initialize();
  TDM* dms[3] = {&pool.Acquire(), &pool.Acquire(), &pool.Acquire()};
  ASSERT_EQ(pool.ItemCount(), 3u);
  Clock::SetForTest(t0_.AddMinutes(-20));
  pool.Release(*dms[0]);
  Clock::SetForTest(t0_);
  pool.Release(*dms[1]);
  pool.Release(*dms[2]);
  pool.CleanUpPass();  // 2 items left, MINCON 1: one creator thread adds an item
  EXPECT_TRUE(WaitForItems(pool, 3));

  Clock::SetForTest(t0_.AddMinutes(30));
  TDM& keep = pool.Acquire();
  pool.CleanUpPass();  // the two free items go; 1 left: no creator thread
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(pool.ItemCount(), 1u);
  pool.Release(keep);
}

TEST_F(PoolCleanUpTest, TheCleanUpThreadEmptiesAnIdlePool) {
  Factory factory;
  PoolTiming timing;
  timing.minute = 50ms;  // CLEANUP 1 -> a pass every 50 ms; IDLETO 2 -> 100 ms
  TPoolManager pool(Settings(3, 1, 10, 2, 1), factory.Make(), timing);
  pool.Initialize();
  TDM& dm = pool.Acquire();
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(pool.ItemCount(), 1u);  // in use: kept however long
  pool.Release(dm);
  EXPECT_TRUE(WaitForItems(pool, 0));  // below MINCON too
}

}  // namespace
}  // namespace radod::data::pool

// The user lock registry: freeing a user's entries, blank users, use from many threads, and
// the process-wide instance created through the pool's first-item hook.
#include "data/ids/lcktrans_bodm.h"

#include <gtest/gtest.h>

#include <thread>

#include "common/errors.h"
#include "data/pool/pool_manager.h"
#include "support/db_backends.h"

namespace radod::data::ids {
namespace {

TEST(TLCKTRANSBODM, FreeUserLocksDeletesExactlyTheEntriesOfTheUser) {
  TLCKTRANSBODM registry;
  // Freeing on an empty registry must not throw.
  registry.FreeUserLocks("ANA");  // an empty registry: nothing to do
  registry.AddUserLock("ANA", "NETPAKET", "1");
  registry.AddUserLock("BOR", "NETPAKET", "2");
  registry.AddUserLock("ANA", "NETNRC", "3");
  // Users are matched exactly: "ana" is a different user from "ANA".
  registry.AddUserLock("ana", "NETNRC", "4");
  registry.AddUserLock("", "NETNRC", "5");
  // A blank or all-space user frees nothing, not even the entry stored under the empty user.
  for (const char* blank : {"", "   "}) {
    registry.FreeUserLocks(blank);
    EXPECT_EQ(registry.EntryCount(), 5u) << "'" << blank << "'";
  }
  // Both ANA entries go, leaving 3; the repeated call finds nothing to remove.
  registry.FreeUserLocks("ANA");
  EXPECT_EQ(registry.EntryCount(), 3u);
  registry.FreeUserLocks("ANA");
  EXPECT_EQ(registry.EntryCount(), 3u);
  registry.FreeUserLocks("BOR");
  registry.FreeUserLocks("ana");
  // Only the entry under the empty user remains.
  EXPECT_EQ(registry.EntryCount(), 1u);
}

TEST(TLCKTRANSBODM, RequestThreadsShareTheRegistry) {
  TLCKTRANSBODM registry;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&registry, t] {
      const std::string user = "U" + std::to_string(t);
      // Each thread frees after every odd i, so its last step at i = 199 is a free; a total of 0
      // shows no entry was lost or left behind across the four threads.
      for (int i = 0; i < 200; ++i) {
        registry.AddUserLock(user, "T", std::to_string(i));
        if (i % 2 == 1) registry.FreeUserLocks(user);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(registry.EntryCount(), 0u);
}

TEST(TLCKTRANSBODM, ThePoolStartCreatesTheProcessWideRegistry) {
  // Before any pool start there is no registry, and the accessor throws.
  EXPECT_THROW(LockTransBODM(), RadodError);
  const testing::FreshDatabase database(db::Backend::SQLite);
  pool::PoolSettings settings;
  settings.MAXCON = 1;
  pool::TPoolManager pool(settings,
                          [&] { return std::make_unique<pool::TDM>(database.Connect()); });
  // CreateLockTransBODM runs as the first-item hook, which creates the process-wide registry.
  pool.Initialize(CreateLockTransBODM);
  LockTransBODM().AddUserLock("ANA", "NETPAKET", "1");
  LockTransBODM().FreeUserLocks("ANA");
  EXPECT_EQ(LockTransBODM().EntryCount(), 0u);
  FreeLockTransBODM();
  try {
    // After FreeLockTransBODM the accessor fails again, now with ecLockRegistryMissing.
    LockTransBODM();
    FAIL() << "registry still there";
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecLockRegistryMissing");
  }
}

}  // namespace
}  // namespace radod::data::ids

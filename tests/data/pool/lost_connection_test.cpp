// Pool items whose PostgreSQL connections the server closed (sessions ended from outside, a
// restart, a stopped server) are replaced, on a private server of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/errors.h"
#include "data/pool/pool_manager.h"
#include "support/private_postgres.h"

namespace radod::data::pool {
namespace {

using namespace std::chrono_literals;

PoolSettings ThreeItems() {
  PoolSettings s;
  s.MAXCON = 3, s.MINCON = 3, s.REQTO = 5;
  return s;
}

// Holds every item of the pool at once and runs a statement on each.
void UseEveryItem(TPoolManager& pool, size_t items) {
  std::vector<TDM*> held;
  for (size_t i = 0; i < items; ++i) held.push_back(&pool.Acquire());
  for (TDM* dm : held) {
    db::Query q(dm->dbKiv(), "SELECT 1 AS ONE");
    q.Open();
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Get(size_t{0}), Value(1));
  }
  for (TDM* dm : held) pool.Release(*dm);
}

std::string ErrorNameOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RadodError& e) {
    EXPECT_FALSE(std::string(e.what()).empty());
    return e.Name();
  }
  return "no error";
}

TEST(PoolLostConnections, EveryItemAnswersAgainAfterKillsRestartsAndAnOutage) {
  if (!testing::PostgresProgramsInstalled()) GTEST_SKIP() << "no PostgreSQL server programs";
  testing::PrivatePostgres server;
  const db::AliasConfig alias{"KIV", db::Backend::PostgreSQL, server.ConnectionString(),
                              "POSTGRESQL"};
  TPoolManager pool(ThreeItems(), [&] {
    return std::make_unique<TDM>(db::Connection::Open(alias, "radod", ""));
  });
  pool.Initialize();
  for (int wait = 0; wait < 500 && pool.ItemCount() < 3; ++wait) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(pool.ItemCount(), 3u);
  UseEveryItem(pool, 3);

  // Sessions ended from outside while idle, and a restart: noticed before the call uses them.
  EXPECT_EQ(server.TerminateSessions("radod"), 3);
  UseEveryItem(pool, 3);
  server.Restart();
  UseEveryItem(pool, 3);
  EXPECT_EQ(pool.ItemCount(), 3u);

  // Ended during a call: that call hears a clear fault; the item is replaced for the next.
  TDM& dm = pool.Acquire();
  server.TerminateSessions("radod");
  EXPECT_EQ(ErrorNameOf([&] { dm.dbKiv().Execute("SELECT 1"); }), "ecDbConnectionLost");
  pool.Release(dm);
  UseEveryItem(pool, 3);

  // The server down: a clear fault, not an empty one; back up: every item answers again.
  server.Stop();
  EXPECT_EQ(ErrorNameOf([&] { pool.Acquire(); }), "ecDbConnectionLost");
  server.Start();
  UseEveryItem(pool, 3);
  EXPECT_EQ(pool.InUseCount(), 0u);
}

}  // namespace
}  // namespace radod::data::pool

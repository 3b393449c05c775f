// Many threads, each on a connection of its own, take keys from one generator at once, on
// both backends: every key is handed out once and none is lost to a failed attempt.
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <functional>
#include <mutex>
#include <thread>

#include "data/ids/genid_bodm.h"
#include "data/ids/id_bodm.h"
#include "ids_fixture.h"

namespace radod::data::ids {
namespace {

constexpr int kThreads = 6;
constexpr int kKeysPerThread = 40;

using Generator = std::function<int64_t(pool::TDM&)>;

struct ContentionCase {
  const char* label;
  Generator take;
  bool ownTransaction;  // each key in a transaction of the caller, committed at once
};

class IdContentionTest : public testing::IdsDbTest {
 protected:
  // The keys all threads took, sorted; failures are recorded as test failures.
  std::vector<int64_t> TakeConcurrently(const ContentionCase& c) {
    std::vector<std::unique_ptr<pool::TDM>> dms;
    for (int t = 0; t < kThreads; ++t) dms.push_back(NewDM());
    std::mutex mutex;
    std::vector<int64_t> keys;
    std::vector<std::string> errors;
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        pool::TDM& dm = *dms[static_cast<size_t>(t)];
        start.arrive_and_wait();
        for (int k = 0; k < kKeysPerThread; ++k) {
          try {
            if (c.ownTransaction) dm.dbKiv().StartTransaction();
            const int64_t key = c.take(dm);
            if (c.ownTransaction) dm.dbKiv().Commit();
            const std::lock_guard guard(mutex);
            keys.push_back(key);
          } catch (const std::exception& e) {
            if (dm.dbKiv().InTransaction()) dm.dbKiv().Rollback();
            const std::lock_guard guard(mutex);
            errors.push_back(e.what());
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(errors.empty()) << errors.size() << " failures, first: " << errors.front();
    std::sort(keys.begin(), keys.end());
    return keys;
  }
};

TEST_P(IdContentionTest, EveryKeyIsHandedOutOnceWithoutGaps) {
  const ContentionCase cases[] = {
      {"sequence", [](pool::TDM& dm) { return TIDBODM(&dm).NewId("IDACT"); }, false},
      {"sequence in transactions", [](pool::TDM& dm) { return TIDBODM(&dm).NewId("KATOSBID"); },
       true},
      {"ID row", [](pool::TDM& dm) { return TIDBODM(&dm).NewId("IDPOG"); }, false},
      {"ID row in transactions", [](pool::TDM& dm) { return TIDBODM(&dm).NewId("IDPOS"); }, true},
      {"GENID", [](pool::TDM& dm) { return TGENIDBODM(&dm).NextGenId("NETPAKET.IDNETPAKET"); },
       false},
      {"GENID in transactions",
       [](pool::TDM& dm) { return TGENIDBODM(&dm).NextGenId("NETNRC.IDNETNRC"); }, true},
  };
  std::vector<int64_t> expected(kThreads * kKeysPerThread);
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int64_t>(i) + 1;
  for (const ContentionCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(TakeConcurrently(c), expected);
  }
}

RADOD_ON_BOTH_BACKENDS(IdContentionTest);

}  // namespace
}  // namespace radod::data::ids

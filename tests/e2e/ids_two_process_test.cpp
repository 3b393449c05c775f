// Two processes on one PostgreSQL database take keys from the same generators at the same
// time, as two server instances do: every key is handed out once, and the batch lock one
// process holds is refused to the other with the holder's name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/errors.h"
#include "data/ids/genid_bodm.h"
#include "data/ids/id_bodm.h"
#include "data/ids/kiv_batch_lock.h"
#include "data/pool/tdm.h"
#include "data/schema/installer.h"
#include "support/db_backends.h"

namespace radod::test {
namespace {

using data::pool::TDM;

constexpr int kKeys = 150;

// The keys of the three generators in turn, kKeys rounds.
std::vector<int64_t> TakeKeys(TDM& dm) {
  std::vector<int64_t> keys;
  for (int i = 0; i < kKeys; ++i) {
    keys.push_back(data::ids::TIDBODM(&dm).NewId("IDACT"));
    keys.push_back(data::ids::TIDBODM(&dm).NewId("IDPOG"));
    keys.push_back(data::ids::TGENIDBODM(&dm).NextGenId("NETPAKET.IDNETPAKET"));
  }
  return keys;
}

// A forked child: runs setup (its connection), reports ready, waits to be released, then
// runs the work that setup returned; its output line comes back to the parent.
class ChildProcess {
 public:
  using Work = std::function<std::string()>;
  explicit ChildProcess(const std::function<Work()>& setup) {
    if (pipe(go_) != 0 || pipe(out_) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      close(go_[1]);
      close(out_[0]);
      std::string line;
      int code = 0;
      try {
        const Work work = setup();
        char c = 'r';
        if (write(out_[1], &c, 1) != 1 || read(go_[0], &c, 1) != 1) _exit(3);
        line = work();
      } catch (const std::exception& e) {
        line = std::string("ERROR ") + e.what();
        code = 1;
      }
      line += "\n";
      const ssize_t written = write(out_[1], line.data(), line.size());
      _exit(written == static_cast<ssize_t>(line.size()) ? code : 2);
    }
    close(go_[0]);
    close(out_[1]);
  }
  ~ChildProcess() {
    if (pid_ > 0) Wait();
  }

  // Waits until the child is ready, then lets it run.
  void Release() {
    char c = 0;
    ASSERT_EQ(read(out_[0], &c, 1), 1) << "the child ended before it was ready";
    const ssize_t n = write(go_[1], "g", 1);
    close(go_[1]);
    ASSERT_EQ(n, 1);
  }
  // The child's output and exit code.
  std::pair<std::string, int> Wait() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out_[0], buffer, sizeof buffer)) > 0) text.append(buffer, buffer + n);
    close(out_[0]);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }

 private:
  int go_[2]{};
  int out_[2]{};
  pid_t pid_ = -1;
};

std::string JoinKeys(const std::vector<int64_t>& keys) {
  std::string text;
  for (int64_t k : keys) text += std::to_string(k) + " ";
  return text;
}

std::vector<int64_t> ParseKeys(const std::string& text) {
  std::vector<int64_t> keys;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of(" \n", pos);
    if (end == std::string::npos) end = text.size();
    if (end > pos) keys.push_back(std::stoll(text.substr(pos, end - pos)));
    pos = end + 1;
  }
  return keys;
}

class IdsTwoProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
    database_ = std::make_unique<testing::FreshDatabase>(data::db::Backend::PostgreSQL);
    data::schema::InstallOptions options;
    options.adminPasswordHash = "not-a-real-hash";
    data::schema::EnsureSchema(*database_->Connect(), options);
  }
  std::unique_ptr<testing::FreshDatabase> database_;
};

TEST_F(IdsTwoProcessTest, BothProcessesGetDistinctKeysFromEveryGenerator) {
  const testing::FreshDatabase& database = *database_;
  ChildProcess child([&]() -> ChildProcess::Work {
    auto dm = std::make_shared<TDM>(database.Connect());
    return [dm] { return JoinKeys(TakeKeys(*dm)); };
  });
  TDM dm(database.Connect());
  child.Release();
  const std::vector<int64_t> mine = TakeKeys(dm);
  const auto [text, code] = child.Wait();
  ASSERT_EQ(code, 0) << text;
  const std::vector<int64_t> theirs = ParseKeys(text);
  ASSERT_EQ(theirs.size(), mine.size());
  // Each generator's keys of both processes together are 1..2*kKeys.
  for (size_t generator = 0; generator < 3; ++generator) {
    SCOPED_TRACE(generator);
    std::vector<int64_t> all;
    for (size_t i = generator; i < mine.size(); i += 3)
      all.push_back(mine[i]), all.push_back(theirs[i]);
    std::sort(all.begin(), all.end());
    for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], static_cast<int64_t>(i) + 1);
  }
  // The two processes drew at the same time: their ID-row keys interleave.
  std::vector<int64_t> mineRow, theirsRow;
  for (size_t i = 1; i < mine.size(); i += 3)
    mineRow.push_back(mine[i]), theirsRow.push_back(theirs[i]);
  EXPECT_LT(theirsRow.front(), mineRow.back());
  EXPECT_LT(mineRow.front(), theirsRow.back());
}

TEST_F(IdsTwoProcessTest, TheOrderLockOfOneProcessIsRefusedToTheOther) {
  TDM dm(database_->Connect());
  data::ids::TKivBatchLock lock(dm.dbKiv(), "ANA");
  lock.AddLock(std::make_unique<data::ids::TNarocilaLock>());
  lock.LockAll(0);
  const testing::FreshDatabase& database = *database_;
  ChildProcess child([&]() -> ChildProcess::Work {
    return [&] {
      TDM other(database.Connect());
      data::ids::TKivBatchLock refused(other.dbKiv(), "BOR");
      refused.AddLock(std::make_unique<data::ids::TNarocilaLock>());
      try {
        refused.LockAll(0);
      } catch (const RadodError& e) {
        return std::string(e.what());
      }
      return std::string("granted");
    };
  });
  child.Release();
  const auto [text, code] = child.Wait();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(
      text.rfind("Obdelave ni mogoče zakleniti. Zaklenil jo je uporabnik ANA na računalniku ", 0),
      0u)
      << text;
  lock.UnlockAll();
}

}  // namespace
}  // namespace radod::test

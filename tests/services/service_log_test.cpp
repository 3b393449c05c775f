// The service day logs: switch, START/END-only level, whole lines under concurrency.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/clock.h"
#include "services/common/service_log.h"

namespace radod::services {
namespace {

// Exercises ServiceLog inside a fresh temporary directory that is made the working directory,
// because the day logs are created there under the prefix plus yyyymmdd plus .log. The clock is
// frozen, so every line carries the same dd.mm.yyyy hh:nn:ss stamp and every file the same date.
// The constructor takes the prefix, an on switch and a level-one switch. StartEndLog writes a
// START line when built and an END line when destroyed, and TearDown restores the old directory
// before removing the temporary one.
class ServiceLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/radod-log-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
    dir_ = mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    Clock::SetForTest(DateTime::FromParts({2026, 12, 9, 14, 5, 7}));
  }
  void TearDown() override {
    Clock::SetForTest(std::nullopt);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_, old_;
};

TEST_F(ServiceLogTest, WritesStampedLinesOnlyWhenSwitchedOn) {
  ServiceLog("test_a_", true, false).Write("VODARozivadudude.GetOrders: START");
  // A switched-off log never even creates its file.
  ServiceLog("test_b_", false, false).Write("never");
  EXPECT_EQ(Read("test_a_20261209.log"), "09.12.2026 14:05:07 VODARozivadudude.GetOrders: START\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "test_b_20261209.log"));
}

TEST_F(ServiceLogTest, LevelOneKeepsOnlyLinesEndingWithStartOrEnd) {
  const ServiceLog log("test_c_", true, true);
  log.Write("VODARozivadudude.GetFundType: START, SfVp = 7");
  log.Write("VODARozivadudude.GetOrders: START");
  // Level one drops this line and the SfVp line above, since neither ends with START or END.
  log.Write("VODARozivadudude.GetOrders: SOAP Request received");
  { StartEndLog frame(log, "VODARozivadudude.GetNoviObrazci"); }
  EXPECT_EQ(Read("test_c_20261209.log"),
            "09.12.2026 14:05:07 VODARozivadudude.GetOrders: START\n"
            "09.12.2026 14:05:07 VODARozivadudude.GetNoviObrazci: START\n"
            "09.12.2026 14:05:07 VODARozivadudude.GetNoviObrazci: END\n");
}

TEST_F(ServiceLogTest, ConcurrentWritersNeverInterleaveLines) {
  // Two distinct objects with the same prefix write into the same day file.
  const ServiceLog first("test_d_", true, false), second("test_d_", true, false);
  // Lines of 3000 characters make any torn write show up as a mixed line.
  const std::string a(3000, 'a'), b(3000, 'b');
  std::thread t1([&] { for (int i = 0; i < 200; ++i) first.Write(a); });
  std::thread t2([&] { for (int i = 0; i < 200; ++i) second.Write(b); });
  t1.join();
  t2.join();
  std::istringstream in(Read("test_d_20261209.log"));
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines)
    EXPECT_TRUE(line == "09.12.2026 14:05:07 " + a || line == "09.12.2026 14:05:07 " + b);
  // All 400 lines must arrive, none lost and none split.
  EXPECT_EQ(lines, 400);
}

}  // namespace
}  // namespace radod::services

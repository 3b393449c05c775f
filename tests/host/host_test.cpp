// Boot settings, command-line switches and the service-mode decision.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "common/errors.h"
#include "host/boot_settings.h"
#include "host/instance_lock.h"
#include "host/service_control.h"

namespace radod::host {
namespace {

// Unique directory under /tmp, created on construction and removed with its contents on
// destruction.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char tmpl[] = "/tmp/radod-host-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before the next line reads it.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name) << text; }

 private:
  std::filesystem::path path_;
};

// Only the [radod] section counts, whatever its case. Keys match without regard to case, blanks
// around "=" are trimmed, and the first occurrence wins: asport=8080 rather than the later
// ASPORT=9.
TEST(BootSettings, ReadsSectionRadodByNameWithoutRegardToCase) {
  TempFolder dir;
  dir.Write("radod.boot", "[OTHER]\nASPORT=1\n[radod]\nasport = 8080\nSIDTO=25\nASPORT=9\nDEBUGLOG=D\n");
  BootSettings s;
  s.Load(dir.Path() / "radod.boot");
  EXPECT_EQ(s.Value("ASPORT"), "8080");
  EXPECT_EQ(s.Value("DebugLog"), "D");
  EXPECT_EQ(s.Value("MISSING"), "");
  EXPECT_EQ(s.SessionTimeout(), 25);
  EXPECT_EQ(ListenerPort(s), 8080);
}

// With no boot file, SIDTO falls back to 10 and a missing ASPORT throws. A later Load replaces the
// lines, and a non-numeric SIDTO still gives 10.
TEST(BootSettings, WithoutBootFileEveryKeyIsEmptyAndThePortIsRefused) {
  BootSettings s;
  s.Load("/nonexistent/radod.boot");
  EXPECT_TRUE(s.Lines().empty());
  EXPECT_EQ(s.SessionTimeout(), 10);
  EXPECT_THROW(ListenerPort(s), RadodError);
  TempFolder dir;
  dir.Write("radod.boot", "[RADOD]\nSIDTO=ten\n");
  s.Load(dir.Path() / "radod.boot");
  EXPECT_EQ(s.SessionTimeout(), 10);
}

// '/', '-' or '\' may introduce a switch, in any case. A bare word or a longer word such as
// "installer" is no switch.
TEST(CommandLine, RecognisesTheSwitchesWithAnyIntroducerAndCase) {
  struct Case {
    std::vector<std::string> args;
    bool install, uninstall, silent;
  } cases[] = {
      {{"/INSTALL"}, true, false, false},      {{"-install", "/Silent"}, true, false, true},
      {{"\\UnInstall"}, false, true, false},   {{"-UNINSTALL", "-SILENT"}, false, true, true},
      {{"INSTALL"}, false, false, false},      {{"/installer"}, false, false, false},
  };
  for (const Case& c : cases) {
    const CommandLine cmd = ParseCommandLine(c.args);
    EXPECT_EQ(cmd.install, c.install) << c.args[0];
    EXPECT_EQ(cmd.uninstall, c.uninstall) << c.args[0];
    EXPECT_EQ(cmd.silent, c.silent) << c.args[0];
  }
}

// Service mode needs a unit file in RADOD_SYSTEMD_DIR, INVOCATION_ID set, and a User= line equal
// to the current user.
TEST(ServiceMode, RequiresTheUnitSystemdAndTheUnitsUser) {
  TempFolder dir;
  setenv("RADOD_SYSTEMD_DIR", dir.Path().c_str(), 1);
  StartupLog log(dir.Path());
  unsetenv("INVOCATION_ID");
  EXPECT_FALSE(DetectServiceMode(log, "SVC_TEST"));  // no unit

  const std::string user = CurrentUserName();
  struct Case {
    std::string userLine;
    bool underSystemd, expected;
  } cases[] = {
      {"User=" + user + "\n", true, true},
      {"User=" + user + "\n", false, false},
      {"User=.\\" + user + "\n", true, false},  // a prefixed account never matches
      {"User=somebody-else\n", true, false},
  };
  for (const Case& c : cases) {
    // The unit file is rewritten for each case so that only its User= line and the environment
    // vary.
    dir.Write("SVC_TEST.service", "[Service]\n" + c.userLine + "ExecStart=/bin/true\n");
    if (c.underSystemd) setenv("INVOCATION_ID", "abc", 1);
    else unsetenv("INVOCATION_ID");
    EXPECT_EQ(DetectServiceMode(log, "SVC_TEST"), c.expected) << c.userLine << c.underSystemd;
  }
  // The variables are removed so that later tests in the process start without them.
  unsetenv("INVOCATION_ID");
  unsetenv("RADOD_SYSTEMD_DIR");
  const auto& lines = log.Lines();
  // The mismatch case logs both names, so an operator can see which account the unit expected.
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.ends_with(": UserName = " + user + ", ServiceStartName = somebody-else"); }),
            lines.end());
}

// A second lock on the same name fails while the first is held; a different name is independent.
TEST(InstanceLock, IsExclusivePerInstanceName) {
  InstanceLock first, second, other;
  ASSERT_TRUE(first.TryAcquire("LOCK/TEST"));
  EXPECT_FALSE(second.TryAcquire("LOCK/TEST"));
  EXPECT_TRUE(other.TryAcquire("LOCK_OTHER"));
}

}  // namespace
}  // namespace radod::host

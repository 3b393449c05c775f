// Instance name with its start-up cache.
#include "host/instance_name.h"

#include <mutex>

#include "common/ini_file.h"
#include "host/boot_settings.h"
#include "host/executable.h"

namespace radod::host {
namespace {
std::mutex g_lock;
std::string g_cached;
}  // namespace

std::string GetInstanceName() {
  std::lock_guard guard(g_lock);
  // Only a non-empty InstanceName is cached. The default is not, so each call looks at the boot
  // file again until it sets one.
  if (!g_cached.empty()) return g_cached;
  const auto bootFile = ExecutableDir() / kBootFileName;
  std::error_code ec;
  if (std::filesystem::exists(bootFile, ec)) {
    g_cached = IniValue(ReadIniSection(bootFile, "RADOD"), "InstanceName");
    if (!g_cached.empty()) return g_cached;
  }
  return "RADOD";
}

// main calls this right after loading the boot file, so the next GetInstanceName reads the file
// afresh.
void ClearInstanceNameCache() {
  std::lock_guard guard(g_lock);
  g_cached.clear();
}

}  // namespace radod::host

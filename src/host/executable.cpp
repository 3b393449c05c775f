// Executable path of the process.
#include "host/executable.h"

#include <cstring>
#include <system_error>

namespace radod::host {
namespace {
std::filesystem::path g_path;
}

void SetExecutablePath(const char* argv0) {
  std::error_code ec;
  // Only an argument with a slash names a file. A bare name such as "radod" was found through
  // PATH, so the kernel's link is used instead.
  if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr) {
    g_path = std::filesystem::absolute(argv0, ec).lexically_normal();
    if (!ec) return;
  }
  g_path = std::filesystem::read_symlink("/proc/self/exe", ec);
}

const std::filesystem::path& ExecutablePath() {
  // If the path was never set, or setting it failed, it comes from /proc/self/exe on first use.
  if (g_path.empty()) SetExecutablePath(nullptr);
  return g_path;
}

std::filesystem::path ExecutableDir() { return ExecutablePath().parent_path(); }

}  // namespace radod::host

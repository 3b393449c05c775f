// Where the running executable lives: its boot file, credentials file, database and start-up
// log sit beside it.
#pragma once

#include <filesystem>

namespace radod::host {

// Fixes the executable path from argv[0] as invoked (an instance folder may hold a link to a
// shared build, so links are not resolved); falls back to /proc/self/exe.
void SetExecutablePath(const char* argv0);
const std::filesystem::path& ExecutablePath();
std::filesystem::path ExecutableDir();

}  // namespace radod::host

// Boot settings from radod.boot.
#include "host/boot_settings.h"

#include "common/errors.h"
#include "common/ini_file.h"
#include "common/text.h"

namespace radod::host {

// A function-local static is built on the first call, and C++ makes that construction thread-safe.
BootSettings& BootSettings::Instance() {
  static BootSettings settings;
  return settings;
}

void BootSettings::Load(const std::filesystem::path& bootFile) {
  lines_ = ReadIniSection(bootFile, "RADOD");
  const auto timeout = TryParseInt(Trim(Value("SIDTO")));
  // A SIDTO that is missing, blank or not an integer keeps 10 minutes; " 25 " trims to 25. Each
  // Load sets the value again.
  sessionTimeout_ = timeout ? static_cast<int>(*timeout) : 10;
}

std::string BootSettings::Value(std::string_view name) const { return IniValue(lines_, name); }

uint16_t ListenerPort(const BootSettings& settings) {
  const std::string text = settings.Value("ASPORT");
  const int64_t port = StrToInt(text);
  // The range is checked on the 64-bit value before narrowing, so 70000 is refused rather than
  // wrapping to 4464.
  if (port < 0 || port > 65535) throw RadodError(ec::InvalidPort, {text});
  return static_cast<uint16_t>(port);
}

}  // namespace radod::host

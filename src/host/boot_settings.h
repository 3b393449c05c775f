// The process-wide boot settings: every line of section [RADOD] of radod.boot beside the
// executable, filled once before anything else runs and only read afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace radod::host {

class BootSettings {
 public:
  static BootSettings& Instance();

  // Replaces the list with the [RADOD] lines of the file (a missing file gives an empty list)
  // and sets the session time-out from SIDTO.
  void Load(const std::filesystem::path& bootFile);
  // Value of a key (first match, name without regard to case); empty when missing.
  std::string Value(std::string_view name) const;
  const std::vector<std::string>& Lines() const { return lines_; }

  // Session time-out in minutes: SIDTO when it is an integer, otherwise 10.
  int SessionTimeout() const { return sessionTimeout_; }

 private:
  std::vector<std::string> lines_;
  int sessionTimeout_ = 10;
};

inline constexpr const char* kBootFileName = "radod.boot";

// The listener port: ASPORT converted strictly; raises the integer conversion error when it
// is missing or not a number, and ecInvalidPort outside 0..65535.
uint16_t ListenerPort(const BootSettings& settings);

}  // namespace radod::host

// Start-up log kept in memory and saved on demand.
#include "host/startup_log.h"

#include <fstream>

#include "common/clock.h"

namespace radod::host {

// The date in the file name is taken once, here, so a run that crosses midnight keeps saving to
// the file of the day it started.
StartupLog::StartupLog(std::filesystem::path folder)
    : folder_(std::move(folder)),
      path_(folder_ / ("radod_startup_" + FormatDateTime("yyyymmdd", Clock::Today()) + ".log")) {
  std::ifstream in(path_, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // A trailing carriage return is dropped so that CRLF lines come back as plain lines; saving
    // writes them with '\n' only.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
  }
}

void StartupLog::Log(std::string_view message) {
  lines_.push_back(FormatDateTime("dd.mm.yyyy hh:nn:ss", Clock::Now()) + ": " + std::string(message));
}

bool StartupLog::SaveIfMarked() const {
  std::error_code ec;
  if (!std::filesystem::exists(folder_ / "radod_startup_log", ec)) return false;
  // The whole file is rewritten; its earlier lines were loaded by the constructor, so nothing is
  // lost. The result is false if any write failed.
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines_) out << line << '\n';
  return static_cast<bool>(out);
}

}  // namespace radod::host

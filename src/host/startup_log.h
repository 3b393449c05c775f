// The start-up log: lines "dd.mm.yyyy hh:nn:ss: message" kept in memory during start-up and
// saved to radod_startup_<yyyymmdd>.log beside the executable only when the marker file
// radod_startup_log exists there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace radod::host {

class StartupLog {
 public:
  // Loads the day's file when it exists, so that this run appends to it.
  explicit StartupLog(std::filesystem::path folder);

  void Log(std::string_view message);
  void AddEmptyLine() { lines_.emplace_back(); }
  // Writes the file when the marker file exists; returns whether it wrote.
  bool SaveIfMarked() const;

  const std::filesystem::path& Path() const { return path_; }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::vector<std::string> lines_;
};

}  // namespace radod::host

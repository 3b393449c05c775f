// Day log files with one lock per file.
#include "common/day_log.h"

#include <cstdio>
#include <map>
#include <memory>

#include "common/clock.h"

namespace radod {

// The map owns each log through unique_ptr, so the returned reference stays valid while other
// prefixes are added; entries are never removed. std::less<> lets find take the string_view
// without building a string.
DayLog& DayLog::Named(std::string_view prefix) {
  static std::mutex tableLock;
  static std::map<std::string, std::unique_ptr<DayLog>, std::less<>> logs;
  std::lock_guard guard(tableLock);
  auto it = logs.find(prefix);
  if (it == logs.end())
    it = logs.emplace(std::string(prefix), std::unique_ptr<DayLog>(new DayLog(std::string(prefix)))).first;
  return *it->second;
}

// Formatted with "mm" after "hh", so the minutes, not the month, follow the hour.
std::string DayLog::Stamp() { return FormatDateTime("dd.mm.yyyy hh:nn:ss", Clock::Now()); }

// Prefix, then eight digits of year, month and day, then ".log"; computed at each write, so lines
// written after midnight go to the new day's file.
std::string DayLog::PathForToday() const {
  return prefix_ + FormatDateTime("yyyymmdd", Clock::Today()) + ".log";
}

void DayLog::WriteLines(const std::vector<std::string>& lines) {
  // The block is joined before the lock is taken, so the lock covers only the file append.
  std::string block;
  for (const std::string& line : lines) {
    block += line;
    block += '\n';
  }
  std::lock_guard guard(lock_);
  // The file is opened and closed for every block; if it cannot be opened, the lines are dropped
  // without an error.
  if (std::FILE* f = std::fopen(PathForToday().c_str(), "ab")) {
    std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
  }
}

void DayLog::Write(std::string_view message, std::string_view separator) {
  // The stamp is taken before the lock, so under contention a line may carry a slightly earlier
  // time than lines appended before it.
  WriteLines({Stamp() + std::string(separator) + std::string(message)});
}

}  // namespace radod

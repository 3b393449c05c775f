// Day log files ("<prefix>yyyymmdd.log" in the current directory): each block of lines is
// appended whole under the file's own lock, so lines of concurrent writers never interleave.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace radod {

class DayLog {
 public:
  // The one log object for a file prefix such as "radod_log_"; every writer of that file
  // shares it and so its lock.
  static DayLog& Named(std::string_view prefix);

  // Appends the lines as they are, each followed by a line feed.
  void WriteLines(const std::vector<std::string>& lines);
  // Appends one line "dd.mm.yyyy hh:nn:ss" + separator + message.
  void Write(std::string_view message, std::string_view separator = " ");

  // The current time as "dd.mm.yyyy hh:nn:ss".
  static std::string Stamp();
  std::string PathForToday() const;

 private:
  explicit DayLog(std::string prefix) : prefix_(std::move(prefix)) {}
  std::string prefix_;
  std::mutex lock_;
};

}  // namespace radod

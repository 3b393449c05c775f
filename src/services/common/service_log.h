// The day log of a desktop service ("radod_log_" for the branch office with DEBUGLOG,
// "kivasc_log_" for the head office with DEBUGLOGC): lines "dd.mm.yyyy hh:nn:ss message",
// written only when switched on, and with DEBUGLOGLEVEL "1" only the START and END lines.
#pragma once

#include <string>
#include <string_view>

#include "common/day_log.h"

namespace radod::services {

class ServiceLog {
 public:
  // filePrefix names the day file; enabled and startEndOnly come from the boot settings.
  ServiceLog(std::string_view filePrefix, bool enabled, bool startEndOnly)
      : file_(DayLog::Named(filePrefix)), enabled_(enabled), startEndOnly_(startEndOnly) {}

  // The branch-office log as the boot settings configure it.
  static ServiceLog& Branch();
  // The head-office log as the boot settings configure it.
  static ServiceLog& HeadOffice();

  void Write(std::string_view message) const;

 private:
  DayLog& file_;
  bool enabled_;
  bool startEndOnly_;
};

// Writes "<prefix>: START" on construction and "<prefix>: END" when it goes out of scope,
// on every exit path.
class StartEndLog {
 public:
  StartEndLog(const ServiceLog& log, std::string prefix) : log_(log), prefix_(std::move(prefix)) {
    log_.Write(prefix_ + ": START");
  }
  ~StartEndLog() { log_.Write(prefix_ + ": END"); }
  StartEndLog(const StartEndLog&) = delete;
  StartEndLog& operator=(const StartEndLog&) = delete;

 private:
  const ServiceLog& log_;
  std::string prefix_;
};

}  // namespace radod::services

// Local calendar date and time with millisecond precision, and the date formats of the
// system ("dd.mm.yyyy hh:nn:ss" and friends).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace radod {

struct DateParts {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// A point in local time, counted in milliseconds from 01.01.1970 00:00 (no time zone).
class DateTime {
 public:
  constexpr DateTime() = default;
  static constexpr DateTime FromMilliseconds(int64_t ms) { return DateTime(ms); }
  // Builds from calendar parts; month and day must be valid (see IsValidDate).
  static DateTime FromParts(const DateParts& parts);
  static DateTime FromDate(int year, int month, int day) { return FromParts({year, month, day}); }

  int64_t Milliseconds() const { return ms_; }
  DateParts Parts() const;
  DateTime DateOnly() const;  // midnight of the same day
  bool IsMidnight() const;
  int64_t DaysSinceEpoch() const;

  DateTime AddMilliseconds(int64_t ms) const { return DateTime(ms_ + ms); }
  DateTime AddSeconds(int64_t s) const { return DateTime(ms_ + s * 1000); }
  DateTime AddMinutes(int64_t m) const { return DateTime(ms_ + m * 60000); }
  DateTime AddDays(int64_t d) const { return DateTime(ms_ + d * 86400000); }

  auto operator<=>(const DateTime&) const = default;

 private:
  constexpr explicit DateTime(int64_t ms) : ms_(ms) {}
  int64_t ms_ = 0;
};

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);

// Formats with the tokens yyyy, yy, mm, dd, hh, nn, ss, zzz; "mm" right after "hh" means
// minutes. Any other character is copied.
std::string FormatDateTime(std::string_view format, DateTime value);

// Reads "dd.mm.yyyy" with an optional " hh:nn[:ss[.zzz]]"; day and month may have one digit.
std::optional<DateTime> ParseDateTime(std::string_view text);

}  // namespace radod

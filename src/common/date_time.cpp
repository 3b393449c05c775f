// Calendar arithmetic on the proleptic Gregorian calendar and the system's date formats.
#include "common/date_time.h"

#include <chrono>
#include <cstdio>

namespace radod {
namespace {

// 24 × 60 × 60 × 1000 milliseconds; days are fixed length because DateTime carries no time zone or
// daylight saving.
constexpr int64_t kMsPerDay = 86400000;

// Integer division rounded toward minus infinity: FloorDiv(-1, kMsPerDay) is 0 - 1 = -1, so one
// millisecond before the epoch falls on day -1, where plain division would give day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads at most maxDigits digits from pos and advances pos past them; fails when fewer than
// minDigits were read. With at most four digits, out stays within 0 to 9999.
bool ReadNumber(std::string_view text, size_t& pos, int minDigits, int maxDigits, int& out) {
  int digits = 0;
  out = 0;
  while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    out = out * 10 + (text[pos] - '0');
    ++pos;
    ++digits;
  }
  return digits >= minDigits;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap rule: year 1900 gives 28 days in February, 2000 and 2004 give 29.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[(month - 1) % 12];
}

// The day count comes from std::chrono's civil calendar; hour, minute, second and millisecond are
// not range-checked, so hour 24 simply lands in the next day. The start of the second day after
// the epoch gives 1 × 86400000.
DateTime DateTime::FromParts(const DateParts& p) {
  using namespace std::chrono;
  const auto days = sys_days(year_month_day(year(p.year), month(static_cast<unsigned>(p.month)),
                                            day(static_cast<unsigned>(p.day))))
                        .time_since_epoch()
                        .count();
  return DateTime(days * kMsPerDay + ((p.hour * 60LL + p.minute) * 60 + p.second) * 1000 +
                  p.millisecond);
}

// Floor, not truncation, so every millisecond of a day before the epoch maps to that day.
int64_t DateTime::DaysSinceEpoch() const { return FloorDiv(ms_, kMsPerDay); }

DateParts DateTime::Parts() const {
  using namespace std::chrono;
  const int64_t days = DaysSinceEpoch();
  // Because days is floored, rest is always 0 to kMsPerDay-1: ms_ = -1 gives days -1 and rest
  // 86399999, read below as 23:59:59.999 of the previous day.
  int64_t rest = ms_ - days * kMsPerDay;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  DateParts p;
  p.year = static_cast<int>(ymd.year());
  p.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  p.millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  p.second = static_cast<int>(rest % 60);
  rest /= 60;
  p.minute = static_cast<int>(rest % 60);
  p.hour = static_cast<int>(rest / 60);
  return p;
}

// Midnight of the floored day, so times before the epoch also move back rather than forward.
DateTime DateTime::DateOnly() const { return DateTime(DaysSinceEpoch() * kMsPerDay); }

bool DateTime::IsMidnight() const { return ms_ == DaysSinceEpoch() * kMsPerDay; }

// Scans the format left to right, trying longer tokens first (yyyy before yy, zzz after the
// two-letter ones). afterHour is set by hh and cleared by any other token but not by copied
// characters, so in "hh:mm" the colon keeps it and mm prints minutes, while in "dd.mm" it prints
// the month. Day 5, month 3, hour 14, minute 7 with "dd.mm hh:mm" gives "05.03 14:07".
std::string FormatDateTime(std::string_view format, DateTime value) {
  const DateParts p = value.Parts();
  std::string out;
  out.reserve(format.size() + 4);
  bool afterHour = false;
  char buf[8];
  auto put = [&](const char* fmt, int v) {
    std::snprintf(buf, sizeof buf, fmt, v);
    out += buf;
  };
  for (size_t i = 0; i < format.size();) {
    const std::string_view rest = format.substr(i);
    // Lowercases each format character with | 0x20 before comparing with the lowercase token, so
    // "YYYY" and "Hh" match too.
    auto starts = [&](std::string_view token) {
      if (rest.size() < token.size()) return false;
      for (size_t k = 0; k < token.size(); ++k)
        if ((rest[k] | 0x20) != token[k]) return false;
      return true;
    };
    if (starts("yyyy")) {
      put("%04d", p.year), i += 4, afterHour = false;
    } else if (starts("yy")) {
      put("%02d", p.year % 100), i += 2, afterHour = false;
    } else if (starts("mm")) {
      put("%02d", afterHour ? p.minute : p.month), i += 2, afterHour = false;
    } else if (starts("dd")) {
      put("%02d", p.day), i += 2, afterHour = false;
    } else if (starts("hh")) {
      put("%02d", p.hour), i += 2, afterHour = true;
    } else if (starts("nn")) {
      put("%02d", p.minute), i += 2, afterHour = false;
    } else if (starts("ss")) {
      put("%02d", p.second), i += 2, afterHour = false;
    } else if (starts("zzz")) {
      put("%03d", p.millisecond), i += 3, afterHour = false;
    } else {
      // Any unmatched character is copied unchanged and leaves afterHour as it was.
      out.push_back(format[i++]);
    }
  }
  return out;
}

// Leading spaces are skipped; the date part is required, the time part is only read when something
// other than spaces follows the year. "1.2.2003 7:08" gives hour 7, minute 8, second and
// millisecond 0.
std::optional<DateTime> ParseDateTime(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  DateParts p;
  if (!ReadNumber(text, pos, 1, 2, p.day) || pos >= text.size() || text[pos++] != '.') return {};
  if (!ReadNumber(text, pos, 1, 2, p.month) || pos >= text.size() || text[pos++] != '.') return {};
  // Exactly four digits; a fifth digit is left unread and then fails as the start of a time
  // without ':'.
  if (!ReadNumber(text, pos, 4, 4, p.year)) return {};
  // Checks the calendar before the time is read, so 31 in month 4 or 29 in month 2 of a non-leap
  // year gives no value.
  if (!IsValidDate(p.year, p.month, p.day)) return {};
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size()) {
    if (!ReadNumber(text, pos, 1, 2, p.hour) || pos >= text.size() || text[pos++] != ':') return {};
    if (!ReadNumber(text, pos, 1, 2, p.minute)) return {};
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!ReadNumber(text, pos, 1, 2, p.second)) return {};
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (!ReadNumber(text, pos, 1, 3, p.millisecond)) return {};
      }
    }
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // Trailing spaces are allowed but nothing else; the millisecond needs no range check since
    // three digits cannot exceed 999.
    if (pos != text.size() || p.hour > 23 || p.minute > 59 || p.second > 59) return {};
  }
  return DateTime::FromParts(p);
}

}  // namespace radod

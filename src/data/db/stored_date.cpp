// Fixed-width date-time text shared by the SQLite driver and its SQL functions, and the
// reader of PostgreSQL's timestamp text.
#include "data/db/stored_date.h"

#include <cstdio>

#include "common/text.h"

namespace radod::data::db {

// Every field is zero-padded, giving 23 characters for a four-digit year, e.g. 5 ms becomes
// ".005".
std::string FormatStoredDate(DateTime value) {
  const DateParts p = value.Parts();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day,
                p.hour, p.minute, p.second, p.millisecond);
  return buf;
}

std::optional<DateTime> ParseStoredDate(std::string_view text) {
  DateParts p;
  if (!ReadFixedDigits(text, 0, 4, p.year) || text.size() < 10 || text[4] != '-' ||
      text[7] != '-' || !ReadFixedDigits(text, 5, 2, p.month) ||
      !ReadFixedDigits(text, 8, 2, p.day))
    return std::nullopt;
  if (!IsValidDate(p.year, p.month, p.day)) return std::nullopt;
  // A text of exactly ten characters is a date alone. A longer one needs hh:nn:ss after a space or
  // "T".
  if (text.size() > 10) {
    if ((text[10] != ' ' && text[10] != 'T') || text.size() < 19 || text[13] != ':' ||
        text[16] != ':' || !ReadFixedDigits(text, 11, 2, p.hour) ||
        !ReadFixedDigits(text, 14, 2, p.minute) || !ReadFixedDigits(text, 17, 2, p.second) ||
        p.hour > 23 || p.minute > 59 || p.second > 59)
      return std::nullopt;
    size_t pos = 19;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      int scale = 100;
      const size_t start = pos;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // scale runs 100, 10, 1, 0, so only three digits count: ".5" gives 500 ms and ".123456"
        // gives 123.
        p.millisecond += (text[pos] - '0') * scale;
        scale /= 10;
        ++pos;
      }
      // A dot with no digits, or more than six digits, fails, and so does any text left over after
      // the fraction.
      if (pos == start || pos - start > 6) return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
  }
  return DateTime::FromParts(p);
}

bool LooksLikeStoredDate(std::string_view text) {
  return text.size() == 23 && text[19] == '.' && ParseStoredDate(text).has_value();
}

}  // namespace radod::data::db

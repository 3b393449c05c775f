// Reading and writing dates by Oracle format masks, for the SQLite functions TO_DATE and
// TO_CHAR.
#include "data/db/oracle_date_format.h"

#include <cstdio>

#include "common/text.h"

namespace radod::data::db {
namespace {

// One recognised mask element: digits is both the most digits parsing reads and the zero-padded
// width formatting writes.
struct MaskToken {
  std::string_view name;  // upper-case mask element
  int digits;             // digits read and written
};

// Longest elements first, so that HH24 wins over HH and FF3 over FF.
constexpr MaskToken kTokens[] = {{"YYYY", 4}, {"HH24", 2}, {"HH12", 2}, {"FF3", 3}, {"FF2", 2},
                                 {"FF1", 1},  {"YY", 2},   {"MM", 2},   {"DD", 2},  {"HH", 2},
                                 {"MI", 2},   {"SS", 2},   {"FF", 3}};

// Returns the first entry of kTokens that the rest of the mask starts with, ignoring case, so
// table order decides: at "HH24:MI" HH24 matches before HH. A null result means the mask character
// is a literal.
const MaskToken* TokenAt(std::string_view mask, size_t pos) {
  for (const MaskToken& t : kTokens)
    if (IStartsWith(mask.substr(pos), t.name)) return &t;
  return nullptr;
}

}  // namespace

std::optional<DateTime> ParseOracleDate(std::string_view text, std::string_view mask) {
  // Parts the mask leaves out keep these defaults, so a mask with only "HH24:MI" parses to year 1,
  // month 1, day 1 at that time.
  DateParts p{1, 1, 1, 0, 0, 0, 0};
  size_t t = 0;
  text = Trim(text);
  for (size_t m = 0; m < mask.size();) {
    const MaskToken* token = TokenAt(mask, m);
    if (!token) {
      // A literal mask character must appear at the same place in the text, compared with case.
      if (t >= text.size() || text[t] != mask[m]) return std::nullopt;
      ++t, ++m;
      continue;
    }
    m += token->name.size();
    int value = 0, digits = 0;
    // Reads up to the token's digit count and stops early at a non-digit, so "1.2.2024" with
    // "DD.MM.YYYY" gives day 1 and month 2.
    while (t < text.size() && digits < token->digits && text[t] >= '0' && text[t] <= '9') {
      value = value * 10 + (text[t++] - '0');
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    const std::string_view n = token->name;
    // YY always lands in 2000-2099 ("24" gives 2024); HH and HH12 store the value as the hour
    // unchanged, with no AM/PM.
    if (n == "YYYY")
      p.year = value;
    else if (n == "YY")
      p.year = 2000 + value;
    else if (n == "MM")
      p.month = value;
    else if (n == "DD")
      p.day = value;
    else if (n == "HH24" || n == "HH" || n == "HH12")
      p.hour = value;
    else if (n == "MI")
      p.minute = value;
    else if (n == "SS")
      p.second = value;
    else {
      // Fractions are scaled to milliseconds by how many digits were read: FF1 "5" gives 500, FF2
      // "25" gives 250, FF3 "025" gives 25.
      for (int d = digits; d < 3; ++d) value *= 10;
      p.millisecond = value;
    }
  }
  // The whole trimmed text must be used up. Hour, minute and second only need upper bounds because
  // digit runs cannot be negative.
  if (t != text.size() || !IsValidDate(p.year, p.month, p.day) || p.hour > 23 || p.minute > 59 ||
      p.second > 59)
    return std::nullopt;
  return DateTime::FromParts(p);
}

std::string FormatOracleDate(DateTime value, std::string_view mask) {
  const DateParts p = value.Parts();
  std::string out;
  char buf[8];
  for (size_t m = 0; m < mask.size();) {
    const MaskToken* token = TokenAt(mask, m);
    if (!token) {
      out.push_back(mask[m++]);
      continue;
    }
    m += token->name.size();
    const std::string_view n = token->name;
    int v = 0;
    // HH and HH12 write a 12-hour clock (hour 0 gives 12, hour 13 gives 1); FF2 and FF1 drop low
    // millisecond digits, so 456 gives 45 and 4.
    if (n == "YYYY")
      v = p.year;
    else if (n == "YY")
      v = p.year % 100;
    else if (n == "MM")
      v = p.month;
    else if (n == "DD")
      v = p.day;
    else if (n == "HH24" || n == "HH" || n == "HH12")
      v = n == "HH24" ? p.hour : (p.hour + 11) % 12 + 1;
    else if (n == "MI")
      v = p.minute;
    else if (n == "SS")
      v = p.second;
    else
      v = p.millisecond / (n == "FF2" ? 10 : n == "FF1" ? 100 : 1);
    // Pads to the token's width with zeros, so a year of 987 under YYYY gives "0987".
    std::snprintf(buf, sizeof buf, "%0*d", token->digits, v);
    out += buf;
  }
  return out;
}

}  // namespace radod::data::db

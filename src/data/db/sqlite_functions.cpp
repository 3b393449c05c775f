// SQLite implementations of the Oracle functions. Dates are the fixed-width texts of
// stored_date.h; a text argument that reads as such a date is taken as a date.
#include "data/db/sqlite_functions.h"

#include <cmath>
#include <string>

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/dialect.h"
#include "data/db/oracle_date_format.h"
#include "data/db/stored_date.h"

namespace radod::data::db {
namespace {

// The view's length comes from sqlite3_value_bytes, read after sqlite3_value_text so that it is
// the length of the UTF-8 text. A NULL gives an empty view, and a number gives SQLite's text form
// of it.
std::string_view Text(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

// Only the INTEGER and FLOAT storage classes count, so a text such as '12' is not a number here.
bool IsNumber(sqlite3_value* v) {
  const int t = sqlite3_value_type(v);
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// Only TEXT values that ParseStoredDate accepts are dates. A number, or a text like '01.02.2003',
// gives nullopt.
std::optional<DateTime> AsDate(sqlite3_value* v) {
  if (sqlite3_value_type(v) != SQLITE_TEXT) return std::nullopt;
  return ParseStoredDate(Text(v));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which matters because the string is often a
// temporary that is gone once the function returns.
void ResultText(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void ResultError(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_error(ctx, s.data(), static_cast<int>(s.size()));
}

// --- UTF-8 case mapping for the Latin letters of the system's texts -----------------------

char32_t MapCase(char32_t c, bool upper) {
  // ASCII and Latin-1 letters lie 0x20 apart. The exceptions are the signs 0xF7 and 0xD7, which
  // are skipped, and 0xFF, whose capital 0x178 lies outside Latin-1.
  if (upper) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
  } else {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
  }
  // Latin Extended-A pairs: upper case on even code points in 0100-0137 and 014A-0177, on
  // odd code points in 0139-0148 and 0179-017E.
  const bool evenUpper =
      (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  // Code points outside all of these ranges, such as 0x130, 0x131, 0x138 and 0x149, come back
  // unchanged.
  const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if (evenUpper) {
    // Example: 0x105 is odd in an even-upper range, so it is lower case and upper-cases to 0x104.
    const bool isUpper = c % 2 == 0;
    if (upper && !isUpper) return c - 1;
    if (!upper && isUpper) return c + 1;
  }
  if (oddUpper) {
    const bool isUpper = c % 2 == 1;
    if (upper && !isUpper) return c - 1;
    if (!upper && isUpper) return c + 1;
  }
  return c;
}

// ASCII bytes map directly, and two-byte sequences are decoded, mapped and re-encoded. Every other
// byte is copied as is, so characters of three or four bytes never change.
std::string ChangeCase(std::string_view s, bool upper) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(MapCase(b, upper)));
      ++i;
      continue;
    }
    if ((b & 0xE0) == 0xC0 && i + 1 < s.size()) {  // two-byte sequences hold every letter we map
      // Example: bytes C5 82 give (0x05 << 6) | 0x02 = 0x142. Upper case maps that to 0x141, which
      // is written back as C5 81.
      const char32_t c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
      const char32_t m = MapCase(c, upper);
      out.push_back(static_cast<char>(0xC0 | (m >> 6)));
      out.push_back(static_cast<char>(0x80 | (m & 0x3F)));
      i += 2;
      continue;
    }
    // Continuation bytes, lead bytes of longer sequences, and a two-byte lead byte at the very end
    // are all copied unchanged.
    out.push_back(s[i++]);
  }
  return out;
}

void Upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // NULL stays NULL. A number is upper-cased in its text form and returned as text.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  ResultText(ctx, ChangeCase(Text(argv[0]), true));
}

void Lower(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  ResultText(ctx, ChangeCase(Text(argv[0]), false));
}

// --- NVL, DECODE, CONCAT ---------------------------------------------------------------

void Nvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // sqlite3_result_value returns the chosen argument with its storage class, so NVL(NULL, 5) gives
  // an integer, not a text.
  sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

// Two NULLs match each other. Two numbers compare as doubles, so 1 matches 1.0. Any other pair
// compares as text, so the integer 1 matches the text '1'.
bool DecodeEquals(sqlite3_value* a, sqlite3_value* b) {
  const bool aNull = sqlite3_value_type(a) == SQLITE_NULL;
  const bool bNull = sqlite3_value_type(b) == SQLITE_NULL;
  if (aNull || bNull) return aNull && bNull;
  if (IsNumber(a) && IsNumber(b)) return sqlite3_value_double(a) == sqlite3_value_double(b);
  return Text(a) == Text(b);
}

// The arguments are the expression, then search/result pairs, then an optional default. With six
// arguments k tries 1 and 3 and stops at 5, so argv[5] is the default. With five, k ends at 5 =
// argc and the result is NULL.
void Decode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 3) return ResultError(ctx, "DECODE needs at least three arguments");
  int k = 1;
  for (; k + 1 < argc; k += 2)
    if (DecodeEquals(argv[0], argv[k])) return sqlite3_result_value(ctx, argv[k + 1]);
  if (k < argc) return sqlite3_result_value(ctx, argv[k]);
  sqlite3_result_null(ctx);
}

// NULL arguments are skipped, so CONCAT(NULL, 'a') is 'a'. If every argument is NULL the result is
// an empty text, not NULL.
void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) != SQLITE_NULL) out += Text(argv[i]);
  ResultText(ctx, out);
}

// --- dates ---------------------------------------------------------------------------------

void ToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  // A text that already is a stored date is written out again, and any mask is ignored. A
  // date-only text comes back with its time part added.
  if (auto d = AsDate(argv[0])) return ResultText(ctx, FormatStoredDate(*d));
  const std::string text(Text(argv[0]));
  // With one argument the text goes to ParseDateTime, and "DD.MM.YYYY" is used only to fill the
  // error message.
  const std::string mask = argc > 1 ? std::string(Text(argv[1])) : "DD.MM.YYYY";
  const auto d = argc > 1 ? ParseOracleDate(text, mask) : ParseDateTime(text);
  if (!d) return ResultError(ctx, FormatMessage(ec::DbBadDateText.text, {text, mask}));
  ResultText(ctx, FormatStoredDate(*d));
}

// Integers print exactly. Doubles print with 15 significant digits, e.g. 2.5 as "2.5" and 1e20 as
// "1e+20".
std::string FormatNumber(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return std::to_string(sqlite3_value_int64(v));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", sqlite3_value_double(v));
  return buf;
}

void ToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (auto d = AsDate(argv[0]))
    return ResultText(ctx, FormatOracleDate(*d, argc > 1 ? Text(argv[1]) : "DD.MM.YYYY"));
  // Only dates use the mask, so a number ignores the second argument. Any other value, such as a
  // text that is not a stored date, is returned unchanged.
  if (IsNumber(argv[0])) return ResultText(ctx, FormatNumber(argv[0]));
  sqlite3_result_value(ctx, argv[0]);
}

// The steps are ordered so that zeroing seconds and milliseconds serves both MI and HH, and
// zeroing minutes afterwards serves only HH. Example: 14:37:52.481 gives 14:37:00.000 under MI and
// 14:00:00.000 under HH24.
std::optional<DateTime> TruncDate(DateTime d, std::string_view unit) {
  DateParts p = d.Parts();
  const std::string u = ToUpperAscii(Trim(unit));
  if (u == "DD" || u == "DDD" || u == "J") return d.DateOnly();
  if (u == "MM" || u == "MON" || u == "MONTH") return DateTime::FromDate(p.year, p.month, 1);
  if (u == "YYYY" || u == "YEAR" || u == "YY" || u == "Y") return DateTime::FromDate(p.year, 1, 1);
  p.second = p.millisecond = 0;
  if (u == "MI") return DateTime::FromParts(p);
  p.minute = 0;
  if (u == "HH" || u == "HH24") return DateTime::FromParts(p);
  return std::nullopt;
}

void Trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  sqlite3_value* x = argv[0];
  if (sqlite3_value_type(x) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (auto d = AsDate(x)) {
    const auto t = TruncDate(*d, argc > 1 ? Text(argv[1]) : "DD");
    if (!t)
      return ResultError(ctx, "TRUNC: unknown date unit '" + std::string(Text(argv[1])) + "'");
    return ResultText(ctx, FormatStoredDate(*t));
  }
  const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
  // An integer with zero or more digits has nothing to drop, so it is returned exactly without
  // passing through a double.
  if (sqlite3_value_type(x) == SQLITE_INTEGER && digits >= 0)
    return sqlite3_result_int64(ctx, sqlite3_value_int64(x));
  const double factor = std::pow(10.0, digits);
  // std::trunc rounds toward zero. Example: 3.789 with digits 1 gives trunc(37.89) / 10 = 3.7, and
  // -2.7 with digits 0 gives -2.
  const double r = std::trunc(sqlite3_value_double(x) * factor) / factor;
  // With no decimals kept, the result is returned as an integer while it lies inside int64's range
  // of about 9.22e18. Otherwise it stays a double.
  if (digits <= 0 && std::fabs(r) < 9.2e18)
    return sqlite3_result_int64(ctx, static_cast<int64_t>(r));
  sqlite3_result_double(ctx, r);
}

void SysDate(sqlite3_context* ctx, int, sqlite3_value**) {
  const DateTime now = Clock::Now();
  // Subtracting the millisecond part leaves whole seconds, e.g. 14:37:52.481 becomes 14:37:52.000.
  // SysTimestamp keeps the milliseconds.
  ResultText(ctx, FormatStoredDate(now.AddMilliseconds(-(now.Parts().millisecond))));
}

void SysTimestamp(sqlite3_context* ctx, int, sqlite3_value**) {
  ResultText(ctx, FormatStoredDate(Clock::Now()));
}

// --- sequences -----------------------------------------------------------------------------

void NextVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The name is upper-cased so that it finds its row whatever case the SQL used.
  const std::string name = ToUpperAscii(Text(argv[0]));
  const std::string sql = "UPDATE " + std::string(kSequenceTable) +
                          " SET VAL = VAL + STEP WHERE NAME = ?1 RETURNING VAL";
  sqlite3* db = sqlite3_context_db_handle(ctx);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    return ResultError(ctx, sqlite3_errmsg(db));
  sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    sqlite3_result_int64(ctx, sqlite3_column_int64(stmt, 0));
  } else if (rc == SQLITE_DONE) {
    // SQLITE_DONE without a row means that no row of that name was changed.
    ResultError(ctx, FormatMessage(ec::DbNoSequence.text, {name}));
  } else {
    ResultError(ctx, sqlite3_errmsg(db));
  }
  // Every path after a successful prepare reaches this line, and sqlite3_errmsg has already been
  // read by then.
  sqlite3_finalize(stmt);
}

}  // namespace

void RegisterOracleFunctions(sqlite3* db) {
  using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
  struct Entry {
    const char* name;
    int args;
    Fn fn;
    bool deterministic;
  };
  // TO_DATE, TO_CHAR and TRUNC appear twice because SQLite registers a function per name and
  // argument count. A count of -1 accepts any count, which is why Decode checks its own minimum.
  static constexpr Entry kFunctions[] = {
      {"NVL", 2, Nvl, true},
      {"DECODE", -1, Decode, true},
      {"CONCAT", -1, Concat, true},
      {"TO_DATE", 1, ToDate, true},
      {"TO_DATE", 2, ToDate, true},
      {"TO_CHAR", 1, ToChar, true},
      {"TO_CHAR", 2, ToChar, true},
      {"TRUNC", 1, Trunc, true},
      {"TRUNC", 2, Trunc, true},
      {"UPPER", 1, Upper, true},
      {"LOWER", 1, Lower, true},
      {"radod_sysdate", 0, SysDate, false},
      {"radod_systimestamp", 0, SysTimestamp, false},
      {"radod_nextval", 1, NextVal, false},
  };
  for (const Entry& e : kFunctions) {
    // Only deterministic functions get the flag that lets SQLite reuse a result. The clock and
    // sequence helpers lack it, so every call runs again.
    const int flags = SQLITE_UTF8 | (e.deterministic ? SQLITE_DETERMINISTIC : 0);
    // The first refusal throws, and functions registered before it stay on the handle.
    if (sqlite3_create_function_v2(db, e.name, e.args, flags, nullptr, e.fn, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
      throw RadodError(ec::DbError, {sqlite3_errmsg(db)});
  }
}

}  // namespace radod::data::db

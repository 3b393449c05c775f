// Field types and value encodings of the data-packet format.
#include "datapacket/packet_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/text.h"
#include "data/numeric/decimal.h"

namespace radod::datapacket {
namespace {

using data::FieldType;
using data::Value;

constexpr int64_t kMsPerDay = 86400000;
// Days since 01.01.1970 of 01.01.0001 and of 31.12.9999.
constexpr int64_t kFirstCivilDay = -719162;
constexpr int64_t kLastCivilDay = 2932896;

// Writes exactly width digits from the right with leading zeros: 7 at width 2 gives "07"; the
// value must be non-negative and fit the width.
char* PutDigits(char* at, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return at + width;
}

// Entries 2*i and 2*i+1 hold the tens and units digit of i, so PutPair copies "00" to "99" two
// characters at a time; its value must be below 100.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Two digits of a value below 100.
char* PutPair(char* at, unsigned value) {
  std::memcpy(at, &kDigitPairs[2 * value], 2);
  return at + 2;
}

// yyyymmdd of the day (days since 01.01.1970).
char* PutDate(char* at, int64_t day, DateTime value) {
  // Outside the years 1 to 9999 the unsigned era arithmetic below does not apply, so the parts
  // come from the DateTime itself.
  if (day < kFirstCivilDay || day > kLastCivilDay) {
    const DateParts p = value.Parts();
    at = PutDigits(at, p.year, 4);
    at = PutDigits(at, p.month, 2);
    return PutDigits(at, p.day, 2);
  }
  // The proleptic Gregorian calendar in eras of 400 years counted from 01.03.0000; every day of
  // the years 1 to 9999 falls in a non-negative era.
  const auto z = static_cast<uint32_t>(day + 719468);
  // Adding 719468 moves day 0 to 01.03.0000, and each era holds 146097 days. Trace of day 0
  // (01.01.1970): z 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306, monthFromMarch
  // 10, dayOfMonth 1, month 1, year 369 + 1600 + 1 = 1970.
  const uint32_t era = z / 146097;
  const uint32_t dayOfEra = z - era * 146097;
  // The three divisions correct for the leap days of every 4th and 100th year and the era's last
  // day, so dividing by 365 gives the year within the era, 0 to 399.
  const uint32_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const uint32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0, so February and its leap day close the year; the 153-day step
  // spans five months from March.
  const uint32_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const uint32_t dayOfMonth = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const uint32_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  // January and February belong to the next civil year, hence the added year when month is at most
  // 2.
  const uint32_t year = yearOfEra + era * 400 + (month <= 2);
  at = PutPair(at, year / 100);
  at = PutPair(at, year % 100);
  at = PutPair(at, month);
  return PutPair(at, dayOfMonth);
}

// hh:nn:sssss of the milliseconds since midnight.
char* PutTime(char* at, int64_t msOfDay) {
  // msOfDay lies in 0 to 86399999. Trace of 47107250 ms: 785 minutes and secondsField 7250 give
  // "13:05:07250", seconds × 1000 plus milliseconds in five digits, as ReadTime reads them back.
  const auto ms = static_cast<uint32_t>(msOfDay);
  const uint32_t secondsField = ms % 60000;  // seconds × 1000 + milliseconds
  const uint32_t minutes = ms / 60000;
  at = PutPair(at, minutes / 60);
  *at++ = ':';
  at = PutPair(at, minutes % 60);
  *at++ = ':';
  *at++ = static_cast<char>('0' + secondsField / 10000);
  at = PutPair(at, secondsField / 100 % 100);
  return PutPair(at, secondsField % 100);
}

// The shortest decimal digits of a finite, non-zero value: value = ± digits × 10^exponent, no
// trailing zeros (as numeric::ToDecimal gives them).
struct ShortDecimal {
  bool negative = false;
  // 24 places hold the at most 15 digits of the fast path and the at most 17 of shortest
  // scientific text, without sign or point.
  char digits[24];
  int count = 0;
  int exponent = 0;
};

ShortDecimal ShortestDigits(double value) {
  ShortDecimal d;
  d.negative = value < 0;
  // The usual values have few decimals: the first number of decimals j at which the value
  // rounded to j decimals reads back as the value gives the shortest digits when they are at
  // most 15 (two decimals of at most 15 digits never both read back as one double).
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const double magnitude = std::fabs(value);
  for (int decimals = 0; decimals < 9; ++decimals) {
    const std::optional<uint64_t> scaled = data::ScaledToInteger(magnitude, decimals);
    // An empty result or 16 or more digits ends the search, since more decimals only enlarge the
    // integer.
    if (!scaled || *scaled >= 1'000'000'000'000'000) break;
    // The integer and the power are exact, so equality means these digits read back as the value:
    // 0.1 fails at 0 decimals and succeeds at 1, giving "1" with exponent -1.
    if (static_cast<double>(*scaled) / kPowers[decimals] != magnitude) continue;
    d.count = static_cast<int>(std::to_chars(d.digits, d.digits + sizeof d.digits, *scaled).ptr -
                               d.digits);
    // Trailing zeros then move into the exponent: 1200 becomes "12" with exponent 2.
    d.exponent = -decimals;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count, ++d.exponent;
    return d;
  }
  // Other values take the shortest round-trip digits of to_chars in scientific form: "1.2345e+30"
  // gives "12345" with four digits after the point, so exponent 30 - 4 = 26.
  char buf[64];
  const char* const end =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
  const char* at = buf;
  if (*at == '-') ++at;
  int fractionDigits = 0;
  bool afterPoint = false;
  for (; at != end && *at != 'e'; ++at) {
    if (*at == '.') {
      afterPoint = true;
      continue;
    }
    d.digits[d.count++] = *at;
    if (afterPoint) ++fractionDigits;
  }
  int exp10 = 0;
  // from_chars reads no "+", so it is skipped after the "e" while a "-" is left for it.
  std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exp10);
  d.exponent = exp10 - fractionDigits;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count, ++d.exponent;
  return d;
}

// Rounds to the decimals, an exact half away from zero; false when the result is zero.
bool RoundHalfAway(ShortDecimal& d, int decimals) {
  const int drop = -d.exponent - decimals;
  if (drop <= 0) return true;
  const int keep = d.count - drop;
  // Every digit lies past the first dropped place, so the value is below half a unit: 0.004 to 1
  // decimal is zero.
  if (keep < 0) return false;
  // The first dropped digit decides, on the decimal digits with the sign kept apart, so halves go
  // away from zero: 1.2345 to 3 decimals gives 1.235.
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  d.exponent = -decimals;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // A carry past the first digit prepends a 1: 9.996 to 2 decimals gives "1000" with exponent
      // -2, trimmed to "1" with exponent 1, which is 10.
      std::memmove(d.digits + 1, d.digits, static_cast<size_t>(d.count));
      d.digits[0] = '1';
      ++d.count;
    }
  }
  // With keep 0 and no carry no digit is left: 0.004 to 2 decimals is zero, while 0.006 carries to
  // 0.01.
  if (d.count == 0) return false;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count, ++d.exponent;
  return true;
}

// Plain decimal text of a fixed-point value, rounded to its decimals when it has any (as
// numeric::ToPlainText of numeric::RoundDecimal with halves away from zero).
char* PutFixed(char* at, double value, int decimals) {
  // Zero, negative zero included, prints "0" since ShortestDigits needs a non-zero value.
  if (value == 0) {
    *at = '0';
    return at + 1;
  }
  ShortDecimal d = ShortestDigits(value);
  // A scale of 0 or less prints every shortest digit unrounded; a value rounded to zero prints "0"
  // without sign.
  if (decimals > 0 && !RoundHalfAway(d, decimals)) {
    *at = '0';
    return at + 1;
  }
  if (d.negative) *at++ = '-';
  // "12" with exponent 2 gives "1200", "12345" with exponent -2 gives "123.45", and "5" with
  // exponent -3 gives "0.005" (point -2, so two zeros).
  if (d.exponent >= 0) {
    at = std::copy_n(d.digits, d.count, at);
    return std::fill_n(at, d.exponent, '0');
  }
  const int point = d.count + d.exponent;
  if (point > 0) {
    at = std::copy_n(d.digits, point, at);
    *at++ = '.';
    return std::copy_n(d.digits + point, d.count - point, at);
  }
  *at++ = '0';
  *at++ = '.';
  at = std::fill_n(at, -point, '0');
  return std::copy_n(d.digits, d.count, at);
}

// "hh:nn:" followed by two digits of seconds or five of seconds × 1000 + milliseconds.
bool ReadTime(std::string_view text, DateParts& p) {
  int secondsField = 0;
  if (!ReadFixedDigits(text, 0, 2, p.hour) || text.size() < 6 || text[2] != ':' ||
      !ReadFixedDigits(text, 3, 2, p.minute) || text[5] != ':')
    return false;
  // Only the 8-character and 11-character forms pass; the range test below rejects a field such as
  // 99999, whose second 99 exceeds 59.
  if (text.size() == 8 && ReadFixedDigits(text, 6, 2, secondsField)) {
    p.second = secondsField;
  } else if (text.size() == 11 && ReadFixedDigits(text, 6, 5, secondsField)) {
    p.second = secondsField / 1000;
    p.millisecond = secondsField % 1000;
  } else {
    return false;
  }
  return p.hour < 24 && p.minute < 60 && p.second < 60;
}

bool ReadDateTime(std::string_view text, FieldType type, Value& out) {
  DateParts p;
  // A time is placed on the zero date, matching how a pure time of day is held.
  if (type == FieldType::Time) {
    if (!ReadTime(text, p)) return false;
    out = Value(data::ZeroDate().AddMilliseconds(
        ((p.hour * 60LL + p.minute) * 60 + p.second) * 1000 + p.millisecond));
    return true;
  }
  if (!ReadFixedDigits(text, 0, 4, p.year) || !ReadFixedDigits(text, 4, 2, p.month) ||
      !ReadFixedDigits(text, 6, 2, p.day) || !IsValidDate(p.year, p.month, p.day))
    return false;
  // After the eight date digits only "T" and a valid time may follow.
  if (text.size() > 8 && (text[8] != 'T' || !ReadTime(text.substr(9), p))) return false;
  const DateTime t = DateTime::FromParts(p);
  // A Date field drops any time of day the text carried.
  out = Value(type == FieldType::Date ? t.DateOnly() : t);
  return true;
}

bool ReadInt(std::string_view text, int64_t lo, int64_t hi, Value& out) {
  int64_t v = 0;
  // The whole text must parse, with no "+" or spaces: "12a" fails, and "40000" is out of range for
  // Int16.
  const auto [ptr, err] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (err != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi) return false;
  out = Value(v);
  return true;
}

// The entity of each character that the format escapes, and its length (0: written as is).
struct Entity {
  char text[7];
  uint8_t size;
};
// One entry per byte, indexed as unsigned char; bytes from 128 up have size 0 and pass unchanged,
// and every entity fits the seven places.
constexpr auto kEntities = [] {
  std::array<Entity, 256> table{};
  const auto set = [&table](char c, const char* entity) {
    Entity& e = table[static_cast<unsigned char>(c)];
    while (entity[e.size]) e.text[e.size] = entity[e.size], ++e.size;
  };
  set('<', "&lt;");
  set('>', "&gt;");
  set('&', "&amp;");
  set('\'', "&apos;");
  set('"', "&quot;");
  set('\r', "&#013;");
  set('\n', "&#010;");
  set('\t', "&#009;");
  set('\\', "&#092;");
  return table;
}();

// The standard Base64 alphabet; a character's position is its 6-bit value.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// Currency shares r8 with Float and Memo shares bin.hex with Blob; only the subtype attribute
// tells them apart.
PacketFieldType PacketTypeOf(FieldType type) {
  switch (type) {
    case FieldType::String:
      return {"string", ""};
    case FieldType::Int16:
      return {"i2", ""};
    case FieldType::Int32:
      return {"i4", ""};
    case FieldType::Int64:
      return {"i8", ""};
    case FieldType::Word:
      return {"ui2", ""};
    case FieldType::Float:
      return {"r8", ""};
    case FieldType::Currency:
      return {"r8", "Money"};
    case FieldType::Fixed:
      return {"fixed", ""};
    case FieldType::FixedFmt:
      return {"fixedFMT", ""};
    case FieldType::Date:
      return {"date", ""};
    case FieldType::Time:
      return {"time", ""};
    case FieldType::DateTime:
      return {"dateTime", ""};
    case FieldType::Boolean:
      return {"boolean", ""};
    case FieldType::Memo:
      return {"bin.hex", "Text"};
    case FieldType::Blob:
      return {"bin.hex", "Binary"};
    case FieldType::AutoInc:
      return {"i4", "Autoinc"};
  }
  return {"string", ""};
}

// Accepts more names than PacketTypeOf writes: i1 reads as Int16, ui1 as Word, ui4 as Int64 so its
// unsigned range fits, r4 as Float. Subtypes ignore letter case, and each pair PacketTypeOf writes
// reads back as its own kind.
std::optional<FieldType> FieldTypeOf(std::string_view fieldType, std::string_view subType) {
  if (fieldType == "string" || fieldType == "string.uni") return FieldType::String;
  if (fieldType == "i1" || fieldType == "i2") return FieldType::Int16;
  if (fieldType == "ui1" || fieldType == "ui2") return FieldType::Word;
  if (fieldType == "i4") return IEquals(subType, "Autoinc") ? FieldType::AutoInc : FieldType::Int32;
  if (fieldType == "i8" || fieldType == "ui4") return FieldType::Int64;
  if (fieldType == "r8" || fieldType == "r4")
    return IEquals(subType, "Money") ? FieldType::Currency : FieldType::Float;
  if (fieldType == "fixed") return FieldType::Fixed;
  if (fieldType == "fixedFMT") return FieldType::FixedFmt;
  if (fieldType == "date") return FieldType::Date;
  if (fieldType == "time") return FieldType::Time;
  if (fieldType == "dateTime") return FieldType::DateTime;
  if (fieldType == "boolean") return FieldType::Boolean;
  if (fieldType == "bin.hex")
    return IEquals(subType, "Text") || IEquals(subType, "WideText") ? FieldType::Memo
                                                                    : FieldType::Blob;
  return std::nullopt;
}

// The buffer needs up to six characters per input character, the length of the longest entity.
char* WriteEscaped(char* at, std::string_view text) {
  for (const char c : text) {
    const Entity& entity = kEntities[static_cast<unsigned char>(c)];
    if (entity.size == 0) {
      *at++ = c;
    } else {
      std::memcpy(at, entity.text, entity.size);
      at += entity.size;
    }
  }
  return at;
}

void AppendEscaped(std::string& out, std::string_view text) {
  // Runs without escapes are appended whole: "a<b" appends "a", "&lt;" and "b".
  size_t done = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const Entity& entity = kEntities[static_cast<unsigned char>(text[i])];
    if (entity.size == 0) continue;
    out.append(text.data() + done, i - done);
    out.append(entity.text, entity.size);
    done = i + 1;
  }
  out.append(text.data() + done, text.size() - done);
}

// Kinds whose text WriteScalarValue writes; the three others go through AppendEncodedValue's
// escaping or Base64.
bool HasScalarText(FieldType type) {
  return type != FieldType::String && type != FieldType::Memo && type != FieldType::Blob;
}

char* WriteScalarValue(char* at, const data::FieldDef& def, const Value& value) {
  switch (def.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Word:
    case FieldType::AutoInc:
      // A stored integer is written as is; other alternatives go through AsInt, which rounds
      // floating point and can raise a RadodError.
      return std::to_chars(at, at + kMaxScalarText,
                           value.Is<int64_t>() ? value.Get<int64_t>() : value.AsInt())
          .ptr;
    case FieldType::Float:
    case FieldType::Currency:
      return data::WriteFloatText(at, value.Is<double>() ? value.Get<double>() : value.AsFloat(),
                                  16);
    case FieldType::Fixed:
    case FieldType::FixedFmt: {
      const double v = value.Is<double>() ? value.Get<double>() : value.AsFloat();
      if (!std::isfinite(v)) data::FloatToText(v);  // raises ecInvalidFloat
      return PutFixed(at, v, def.scale);
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
      const DateTime t = value.Is<DateTime>() ? value.Get<DateTime>() : value.AsDateTime();
      const int64_t ms = t.Milliseconds();
      // Floor division, so moments before 01.01.1970 fall on the previous day: -1 ms gives day -1
      // and msOfDay 86399999, which is 23:59:59.999.
      const int64_t day = ms / kMsPerDay - (ms % kMsPerDay < 0);
      const int64_t msOfDay = ms - day * kMsPerDay;
      if (def.type == FieldType::Time) return PutTime(at, msOfDay);
      at = PutDate(at, day, t);
      // A DateTime at midnight writes only its date.
      if (def.type == FieldType::Date || msOfDay == 0) return at;
      *at++ = 'T';
      return PutTime(at, msOfDay);
    }
    case FieldType::Boolean:
      // AsBool reads null as false, so null writes FALSE.
      if (value.AsBool()) return std::copy_n("TRUE", 4, at);
      return std::copy_n("FALSE", 5, at);
    default:
      return at;  // text, memos and blobs have no bounded text
  }
}

void AppendEncodedValue(std::string& out, const data::FieldDef& def, const Value& value) {
  switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
      if (value.Is<std::string>()) return AppendEscaped(out, value.Get<std::string>());
      // Null and other alternatives go through AsString first, null becoming the empty text.
      return AppendEscaped(out, value.AsString());
    case FieldType::Blob:
      // A non-blob value is encoded from the bytes of its AsString text.
      out += Base64Encode(value.Is<data::Blob>() ? std::string_view(value.Get<data::Blob>().bytes)
                                                 : std::string_view(value.AsString()));
      return;
    default: {
      char buf[kMaxScalarText];
      out.append(buf, WriteScalarValue(buf, def, value));
    }
  }
}

bool DecodeValue(const data::FieldDef& def, std::string_view text, Value& out) {
  // Text kinds keep the text verbatim, so an empty value stays an empty string rather than null.
  if (def.type == FieldType::String || def.type == FieldType::Memo) {
    out = Value(std::string(text));
    return true;
  }
  // For every other kind an empty text reads as null.
  if (text.empty()) {
    out = Value();
    return true;
  }
  switch (def.type) {
    case FieldType::Int16:
      return ReadInt(text, -32768, 32767, out);
    case FieldType::Word:
      return ReadInt(text, 0, 65535, out);
    case FieldType::Int32:
    case FieldType::AutoInc:
      return ReadInt(text, INT32_MIN, INT32_MAX, out);
    case FieldType::Int64:
      return ReadInt(text, INT64_MIN, INT64_MAX, out);
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Fixed:
    case FieldType::FixedFmt:
      if (auto v = data::TryParseFloat(text)) {
        out = Value(*v);
        return true;
      }
      return false;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
      return ReadDateTime(text, def.type, out);
    case FieldType::Boolean:
      // TRUE or FALSE in any letter case; "1" or "0" fail.
      if (!IEquals(text, "TRUE") && !IEquals(text, "FALSE")) return false;
      out = Value(IEquals(text, "TRUE"));
      return true;
    case FieldType::Blob:
      if (auto bytes = Base64Decode(text)) {
        out = Value(data::Blob{std::move(*bytes)});
        return true;
      }
      return false;
    default:
      return false;
  }
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Casting through uint8_t keeps a negative char from spreading sign bits into n.
    const uint32_t n =
        (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kBase64[(n >> shift) & 63]);
  }
  // One leftover byte gives two characters and "==", two give three characters and "=".
  if (i < bytes.size()) {
    uint32_t n = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= uint8_t(bytes[i + 1]) << 8;
    out.push_back(kBase64[(n >> 18) & 63]);
    out.push_back(kBase64[(n >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  // Only padded input passes; empty text decodes to an empty string.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t n = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      uint32_t v = 0;
      // "=" counts as padding only in the third or fourth place of the last group, and a data
      // character after it fails: "AB=C" is rejected, "AB==" gives one byte.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
      } else {
        if (pad) return std::nullopt;
        // strchr would match the alphabet's terminating NUL, so a NUL byte is rejected first.
        const char* at = c ? std::strchr(kBase64, c) : nullptr;
        if (!at) return std::nullopt;
        v = static_cast<uint32_t>(at - kBase64);
      }
      n = (n << 6) | v;
    }
    out.push_back(static_cast<char>(n >> 16));
    // Each padding character drops one of the group's three bytes.
    if (pad < 2) out.push_back(static_cast<char>((n >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<char>(n & 0xFF));
  }
  return out;
}

}  // namespace radod::datapacket

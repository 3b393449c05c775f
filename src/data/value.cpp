// Conversions between the alternatives of a typed value, and the text forms of numbers with
// "." as the decimal point.
#include "data/value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/errors.h"
#include "common/text.h"

namespace radod::data {
namespace {

[[noreturn]] void ConversionError(const Value& value, const char* target) {
  throw RadodError(ec::InvalidConversion, {KindName(value), target});
}

// "hh:nn[:ss]" as a time of day on the zero date.
std::optional<DateTime> ParseTimeOfDay(std::string_view text) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  size_t pos = 0;
  while (count < 3) {
    const size_t start = pos;
    int v = 0;
    while (pos < text.size() && pos - start < 2 && text[pos] >= '0' && text[pos] <= '9')
      v = v * 10 + (text[pos++] - '0');
    if (pos == start) return std::nullopt;
    parts[count++] = v;
    if (pos == text.size()) break;
    if (text[pos++] != ':') return std::nullopt;
  }
  if (pos != text.size() || count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
    return std::nullopt;
  return ZeroDate().AddSeconds((parts[0] * 60LL + parts[1]) * 60 + parts[2]);
}

// A plain decimal ("-12.50") whose digits make an integer of at most 2^53 with at most 22
// decimals: that integer and the power of ten are exact doubles, so one division gives the
// correctly rounded value, as the full conversion does. Empty for any other text.
std::optional<double> PlainDecimal(std::string_view text) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at != end && *at == '-';
  if (negative) ++at;
  uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  const char* const integerStart = at;
  for (; at != end && *at >= '0' && *at <= '9' && count < 19; ++at, ++count)
    digits = digits * 10 + static_cast<uint64_t>(*at - '0');
  if (at == integerStart) return std::nullopt;
  if (at != end && *at == '.') {
    const char* const fractionStart = ++at;
    for (; at != end && *at >= '0' && *at <= '9' && count < 19; ++at, ++count)
      digits = digits * 10 + static_cast<uint64_t>(*at - '0');
    decimals = static_cast<int>(at - fractionStart);
    if (decimals == 0) return std::nullopt;
  }
  if (at != end || digits > (uint64_t{1} << 53) || decimals > 22) return std::nullopt;
  const double value = static_cast<double>(digits) / kPowers[decimals];
  return negative ? -value : value;
}

// 10^0 to 10^22, the powers of ten that doubles hold exactly.
constexpr auto kPowersOf10 = [] {
  std::array<unsigned __int128, 23> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// |value| × 10^power split into its whole part and how the rest compares with one half (-1, 0,
// 1), computed exactly; empty when the whole part reaches 2^63 or the power is not 0 to 22.
struct Scaled {
  uint64_t whole = 0;
  int restAgainstHalf = -1;
};
std::optional<Scaled> Scale(double value, int power) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0x7FF || power < 0 || power > 22) return std::nullopt;
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0 && fraction == 0) return Scaled{};
  // |value| = mantissa × 2^binaryExponent
  const uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const int binaryExponent = (biased == 0 ? 1 : biased) - 1075;
  const unsigned __int128 product = mantissa * kPowersOf10[power];  // below 2^53 × 10^22 < 2^127
  constexpr unsigned __int128 kLimit = static_cast<unsigned __int128>(1) << 63;
  if (binaryExponent >= 0) {
    if (binaryExponent >= 63 || product >= (kLimit >> binaryExponent)) return std::nullopt;
    return Scaled{static_cast<uint64_t>(product << binaryExponent), -1};
  }
  const int shift = -binaryExponent;
  if (shift >= 128) return Scaled{};  // the product is below 2^127, less than half of 2^shift
  const unsigned __int128 whole = product >> shift;
  const unsigned __int128 rest = product - (whole << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  if (whole >= kLimit) return std::nullopt;
  return Scaled{static_cast<uint64_t>(whole), rest < half ? -1 : rest == half ? 0 : 1};
}

// The text of a finite, non-zero value rounded to `digits` significant digits (what
// std::to_chars writes in general form with that precision), computed exactly in integers:
// |value| × 10^s rounded to an integer N of `digits` digits gives the digits, and the decimal
// exponent is digits - 1 - s. nullptr when that takes a power of ten beyond 10^22 or N is a tie.
char* WriteRounded(char* at, double value, int digits) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || digits < 1 || digits > 17) return nullptr;
  // floor(log10 |value|): the binary exponent times log10(2), rounded down, is that or one less.
  // The comparison with a power of ten is exact from 10^0 on and may be off at a boundary below
  // 1, which the loop below corrects.
  static constexpr double kPowers[] = {
      1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  int exponent = ((biased - 1023) * 78913) >> 18;
  if (exponent >= -9 && exponent <= 21 && std::fabs(value) >= kPowers[exponent + 9]) ++exponent;
  const uint64_t low = static_cast<uint64_t>(kPowersOf10[digits - 1]);
  const uint64_t high = low * 10;
  uint64_t n = 0;
  for (int attempt = 0;; ++attempt) {
    const std::optional<Scaled> scaled = Scale(value, digits - 1 - exponent);
    if (!scaled || attempt == 3) return nullptr;
    if (scaled->whole >= high) {
      ++exponent;
    } else if (scaled->whole < low) {
      --exponent;
    } else {
      if (scaled->restAgainstHalf == 0) return nullptr;  // a tie: left to the full conversion
      n = scaled->whole + (scaled->restAgainstHalf > 0);
      if (n == high) {  // rounded up to the next power of ten
        n = low;
        ++exponent;
      }
      break;
    }
  }
  char d[20];
  int k = static_cast<int>(std::to_chars(d, d + sizeof d, n).ptr - d);
  while (k > 1 && d[k - 1] == '0') --k;

  if (value < 0) *at++ = '-';
  if (exponent < -4 || exponent >= digits) {
    *at++ = d[0];
    if (k > 1) {
      *at++ = '.';
      at = std::copy(d + 1, d + k, at);
    }
    *at++ = 'E';
    if (exponent < 0) *at++ = '-';
    return std::to_chars(at, at + 4, exponent < 0 ? -exponent : exponent).ptr;
  }
  if (exponent < 0) {
    *at++ = '0';
    *at++ = '.';
    at = std::fill_n(at, -exponent - 1, '0');
    return std::copy(d, d + k, at);
  }
  const int integerDigits = exponent + 1;
  if (k <= integerDigits) {
    at = std::copy(d, d + k, at);
    return std::fill_n(at, integerDigits - k, '0');
  }
  at = std::copy(d, d + integerDigits, at);
  *at++ = '.';
  return std::copy(d + integerDigits, d + k, at);
}

}  // namespace

const char* KindName(const Value& value) {
  static constexpr const char* kNames[] = {"Null",   "Boolean",  "Integer", "Float",
                                           "String", "DateTime", "Blob"};
  return kNames[value.Raw().index()];
}

char* WriteFloatText(char* at, double value, int digits) {
  if (!std::isfinite(value))
    throw RadodError(ec::InvalidFloat, {std::isnan(value) ? "NAN" : "INF"});
  if (value == 0) {
    *at = '0';
    return at + 1;
  }
  if (char* end = WriteRounded(at, value, digits)) return end;
  char* const end =
      std::to_chars(at, at + kMaxFloatText, value, std::chars_format::general, digits).ptr;
  char* e = at;
  while (e != end && *e != 'e') ++e;
  if (e == end) return end;
  // "1.5e-07" becomes "1.5E-7", "1e+20" becomes "1E20".
  *e++ = 'E';
  const char* from = e;
  if (*from == '-') ++e;
  if (*from == '-' || *from == '+') ++from;
  while (from + 1 < end && *from == '0') ++from;
  while (from != end) *e++ = *from++;
  return e;
}

void AppendFloatText(std::string& out, double value, int digits) {
  char buf[kMaxFloatText];
  out.append(buf, WriteFloatText(buf, value, digits));
}

std::optional<uint64_t> ScaledToInteger(double value, int power) {
  const std::optional<Scaled> scaled = Scale(value, power);
  if (!scaled || scaled->restAgainstHalf == 0) return std::nullopt;
  if (scaled->restAgainstHalf < 0) return scaled->whole;
  if (scaled->whole + 1 == uint64_t{1} << 63) return std::nullopt;
  return scaled->whole + 1;
}

std::string FloatToText(double value, int digits) {
  std::string out;
  AppendFloatText(out, value, digits);
  return out;
}

std::optional<double> TryParseFloat(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  if (auto plain = PlainDecimal(text)) return plain;
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [ptr, err] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (err != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string Value::AsString() const {
  switch (v_.index()) {
    case 0:
      return {};
    case 1:
      return std::get<bool>(v_) ? "TRUE" : "FALSE";
    case 2:
      return std::to_string(std::get<int64_t>(v_));
    case 3:
      return FloatToText(std::get<double>(v_));
    case 4:
      return std::get<std::string>(v_);
    case 5: {
      const DateTime t = std::get<DateTime>(v_);
      if (t.IsMidnight()) return FormatDateTime("dd.mm.yyyy", t);
      if (t.DateOnly() == ZeroDate()) return FormatDateTime("hh:nn:ss", t);
      return FormatDateTime("dd.mm.yyyy hh:nn:ss", t);
    }
    default:
      return std::get<Blob>(v_).bytes;
  }
}

int64_t Value::AsInt() const {
  switch (v_.index()) {
    case 0:
      return 0;
    case 1:
      return std::get<bool>(v_) ? 1 : 0;
    case 2:
      return std::get<int64_t>(v_);
    case 3: {
      const double d = std::get<double>(v_);
      // 2^63 is exactly representable; anything from it on does not fit.
      if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        throw RadodError(ec::InvalidInteger, {FloatToText(d)});
      return std::llround(d);
    }
    case 4: {
      const std::string& s = std::get<std::string>(v_);
      if (auto v = TryParseInt(Trim(s))) return *v;
      throw RadodError(ec::InvalidInteger, {s});
    }
    default:
      ConversionError(*this, "Integer");
  }
}

double Value::AsFloat() const {
  switch (v_.index()) {
    case 0:
      return 0;
    case 2:
      return static_cast<double>(std::get<int64_t>(v_));
    case 3:
      return std::get<double>(v_);
    case 4: {
      const std::string& s = std::get<std::string>(v_);
      if (auto v = TryParseFloat(Trim(s))) return *v;
      throw RadodError(ec::InvalidFloat, {s});
    }
    default:
      ConversionError(*this, "Float");
  }
}

bool Value::AsBool() const {
  switch (v_.index()) {
    case 0:
      return false;
    case 1:
      return std::get<bool>(v_);
    case 2:
      return std::get<int64_t>(v_) != 0;
    case 4: {
      const std::string& s = std::get<std::string>(v_);
      const std::string_view t = Trim(s);
      if (IEquals(t, "TRUE")) return true;
      if (IEquals(t, "FALSE")) return false;
      throw RadodError(ec::InvalidBoolean, {s});
    }
    default:
      ConversionError(*this, "Boolean");
  }
}

DateTime Value::AsDateTime() const {
  switch (v_.index()) {
    case 0:
      return ZeroDate();
    case 5:
      return std::get<DateTime>(v_);
    case 4: {
      const std::string& s = std::get<std::string>(v_);
      const std::string_view t = Trim(s);
      if (auto v = ParseDateTime(t)) return *v;
      if (auto v = ParseTimeOfDay(t)) return *v;
      throw RadodError(ec::InvalidDateTime, {s});
    }
    default:
      ConversionError(*this, "DateTime");
  }
}

}  // namespace radod::data

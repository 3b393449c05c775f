// Conversions between the alternatives of a typed value, and the text forms of numbers with
// "." as the decimal point.
#include "data/value.h"

#include <charconv>
#include <cmath>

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

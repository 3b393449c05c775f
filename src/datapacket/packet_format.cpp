// Field types and value encodings of the data-packet format.
#include "datapacket/packet_format.h"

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

void AppendInt(std::string& out, int64_t v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

char* PutDigits(char* at, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return at + width;
}

// yyyymmdd, then "T" and the time when wanted.
void AppendDateTime(std::string& out, const DateParts& p, bool withTime) {
  char buf[24];
  char* at = PutDigits(buf, p.year, 4);
  at = PutDigits(at, p.month, 2);
  at = PutDigits(at, p.day, 2);
  if (withTime) {
    *at++ = 'T';
    at = PutDigits(at, p.hour, 2);
    *at++ = ':';
    at = PutDigits(at, p.minute, 2);
    *at++ = ':';
    at = PutDigits(at, p.second * 1000 + p.millisecond, 5);
  }
  out.append(buf, at);
}

// hh:nn:sssss
void AppendTime(std::string& out, const DateParts& p) {
  char buf[16];
  char* at = PutDigits(buf, p.hour, 2);
  *at++ = ':';
  at = PutDigits(at, p.minute, 2);
  *at++ = ':';
  at = PutDigits(at, p.second * 1000 + p.millisecond, 5);
  out.append(buf, at);
}

bool ReadDigits(std::string_view text, size_t pos, size_t count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

// "hh:nn:" followed by two digits of seconds or five of seconds × 1000 + milliseconds.
bool ReadTime(std::string_view text, DateParts& p) {
  int secondsField = 0;
  if (!ReadDigits(text, 0, 2, p.hour) || text.size() < 6 || text[2] != ':' ||
      !ReadDigits(text, 3, 2, p.minute) || text[5] != ':')
    return false;
  if (text.size() == 8 && ReadDigits(text, 6, 2, secondsField)) {
    p.second = secondsField;
  } else if (text.size() == 11 && ReadDigits(text, 6, 5, secondsField)) {
    p.second = secondsField / 1000;
    p.millisecond = secondsField % 1000;
  } else {
    return false;
  }
  return p.hour < 24 && p.minute < 60 && p.second < 60;
}

bool ReadDateTime(std::string_view text, FieldType type, Value& out) {
  DateParts p;
  if (type == FieldType::Time) {
    if (!ReadTime(text, p)) return false;
    out = Value(data::ZeroDate().AddMilliseconds(
        ((p.hour * 60LL + p.minute) * 60 + p.second) * 1000 + p.millisecond));
    return true;
  }
  if (!ReadDigits(text, 0, 4, p.year) || !ReadDigits(text, 4, 2, p.month) ||
      !ReadDigits(text, 6, 2, p.day) || !IsValidDate(p.year, p.month, p.day))
    return false;
  if (text.size() > 8 && (text[8] != 'T' || !ReadTime(text.substr(9), p))) return false;
  const DateTime t = DateTime::FromParts(p);
  out = Value(type == FieldType::Date ? t.DateOnly() : t);
  return true;
}

bool ReadInt(std::string_view text, int64_t lo, int64_t hi, Value& out) {
  int64_t v = 0;
  const auto [ptr, err] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (err != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi) return false;
  out = Value(v);
  return true;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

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

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr auto kEntities = [] {
    std::array<const char*, 256> table{};
    table['<'] = "&lt;";
    table['>'] = "&gt;";
    table['&'] = "&amp;";
    table['\''] = "&apos;";
    table['"'] = "&quot;";
    table['\r'] = "&#013;";
    table['\n'] = "&#010;";
    table['\t'] = "&#009;";
    table['\\'] = "&#092;";
    return table;
  }();
  size_t done = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity = kEntities[static_cast<unsigned char>(text[i])];
    if (!entity) continue;
    out.append(text.data() + done, i - done);
    out.append(entity);
    done = i + 1;
  }
  out.append(text.data() + done, text.size() - done);
}

void AppendEncodedValue(std::string& out, const data::FieldDef& def, const Value& value) {
  switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
      if (value.Is<std::string>()) return AppendEscaped(out, value.Get<std::string>());
      return AppendEscaped(out, value.AsString());
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Word:
    case FieldType::AutoInc:
      return AppendInt(out, value.Is<int64_t>() ? value.Get<int64_t>() : value.AsInt());
    case FieldType::Float:
    case FieldType::Currency:
      data::AppendFloatText(out, value.Is<double>() ? value.Get<double>() : value.AsFloat(), 16);
      return;
    case FieldType::Fixed:
    case FieldType::FixedFmt: {
      const double v = value.AsFloat();
      if (!std::isfinite(v)) data::FloatToText(v);  // raises ecInvalidFloat
      numeric::Decimal d = numeric::ToDecimal(v);
      if (def.scale > 0)
        d = numeric::RoundDecimal(d, def.scale, numeric::HalfRounding::AwayFromZero);
      out += numeric::ToPlainText(d);
      return;
    }
    case FieldType::Date:
      return AppendDateTime(out, value.AsDateTime().Parts(), false);
    case FieldType::Time:
      return AppendTime(out, value.AsDateTime().Parts());
    case FieldType::DateTime: {
      const DateTime t = value.AsDateTime();
      return AppendDateTime(out, t.Parts(), !t.IsMidnight());
    }
    case FieldType::Boolean:
      out += value.AsBool() ? "TRUE" : "FALSE";
      return;
    case FieldType::Blob:
      out += Base64Encode(value.Is<data::Blob>() ? std::string_view(value.Get<data::Blob>().bytes)
                                                 : std::string_view(value.AsString()));
      return;
  }
}

bool DecodeValue(const data::FieldDef& def, std::string_view text, Value& out) {
  if (def.type == FieldType::String || def.type == FieldType::Memo) {
    out = Value(std::string(text));
    return true;
  }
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
    const uint32_t n =
        (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kBase64[(n >> shift) & 63]);
  }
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
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t n = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      uint32_t v = 0;
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
      } else {
        if (pad) return std::nullopt;
        const char* at = c ? std::strchr(kBase64, c) : nullptr;
        if (!at) return std::nullopt;
        v = static_cast<uint32_t>(at - kBase64);
      }
      n = (n << 6) | v;
    }
    out.push_back(static_cast<char>(n >> 16));
    if (pad < 2) out.push_back(static_cast<char>((n >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<char>(n & 0xFF));
  }
  return out;
}

}  // namespace radod::datapacket

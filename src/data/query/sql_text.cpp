// Quoting, name checks, upper case and date literals of filter and SQL texts.
#include "data/query/sql_text.h"

#include "common/errors.h"

namespace radod::data::query {
namespace {

char32_t UpperLetter(char32_t c) {
  // ASCII letters, and Latin-1 à..þ except ÷ (0xF7), sit 0x20 above their upper-case letters; ÿ
  // (0xFF) has its upper case Ÿ at 0x178 instead.
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // Latin Extended-A pairs: the lower-case letter follows its upper-case one.
  const bool evenUpper =
      (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  // For example, č 0x10D becomes 0x10C and š 0x161 becomes 0x160 (even ranges), and ž 0x17E
  // becomes 0x17D (odd range); code points outside the listed ranges come back unchanged.
  if (evenUpper && c % 2 == 1) return c - 1;
  if (oddUpper && c % 2 == 0) return c - 1;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Only one- and two-byte UTF-8 is written, which covers every result here: the inputs are below
  // 0x800 and UpperLetter's outputs stay below 0x180.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNamePart(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#'; }

bool IsSimpleName(std::string_view name) {
  if (name.empty() || !IsNameStart(name.front())) return false;
  for (char c : name)
    if (!IsNamePart(c)) return false;
  return true;
}

}  // namespace

std::string QuotedStr(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('\'');
  for (char c : text) {
    out.push_back(c);
    // For example, O'Brien becomes 'O''Brien'.
    if (c == '\'') out.push_back('\'');
  }
  out.push_back('\'');
  return out;
}

bool IsSqlName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsSimpleName(name);
  // Only the first dot splits: "a.b.c" fails because "b.c" is not a simple name, and "a." or ".b"
  // fails on the empty part.
  return IsSimpleName(name.substr(0, dot)) && IsSimpleName(name.substr(dot + 1));
}

std::string_view CheckedSqlName(std::string_view name) {
  if (!IsSqlName(name)) throw RadodError(ec::InvalidSqlName, {name});
  return name;
}

std::string UpperText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(UpperLetter(b)));
      ++i;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < text.size()) {
      // The low six bits of the second byte join the five payload bits of the first: C4 8D gives
      // 0x10D (č), which is written back as C4 8C.
      const char32_t c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      AppendUtf8(out, UpperLetter(c));
      i += 2;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

std::string SQLDate(DateTime date) {
  return "TO_DATE('" + FormatDateTime("mm/dd/yyyy", date) + "','mm/dd/yyyy')";
}

bool IsNumericType(FieldType type) {
  switch (type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Word:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Fixed:
    case FieldType::FixedFmt:
    case FieldType::AutoInc:
      return true;
    // Any other kind, such as Date, Boolean or String, is not numeric.
    default:
      return false;
  }
}

std::string DateLiteralText(FieldType type, DateTime value) {
  if (type == FieldType::Date) return FormatDateTime("dd.mm.yyyy", value);
  if (type == FieldType::Time) return FormatDateTime("hh:nn:ss", value);
  // Every other type, DateTime included, gets date and time together.
  return FormatDateTime("dd.mm.yyyy hh:nn:ss", value);
}

const char* FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::String:
      return "ftString";
    case FieldType::Int16:
      return "ftSmallint";
    case FieldType::Int32:
      return "ftInteger";
    case FieldType::Int64:
      return "ftLargeint";
    case FieldType::Word:
      return "ftWord";
    case FieldType::Float:
      return "ftFloat";
    case FieldType::Currency:
      return "ftCurrency";
    case FieldType::Fixed:
      return "ftBCD";
    case FieldType::FixedFmt:
      return "ftFMTBcd";
    case FieldType::Date:
      return "ftDate";
    case FieldType::Time:
      return "ftTime";
    case FieldType::DateTime:
      return "ftDateTime";
    case FieldType::Boolean:
      return "ftBoolean";
    case FieldType::Memo:
      return "ftMemo";
    case FieldType::Blob:
      return "ftBlob";
    case FieldType::AutoInc:
      return "ftAutoInc";
  }
  // Reached only for a value outside the listed enumerators.
  return "ftUnknown";
}

}  // namespace radod::data::query

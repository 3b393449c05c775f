// Column metadata and text-to-value conversion of the PostgreSQL driver.
#include "data/db/pg_values.h"

#include <charconv>
#include <string>

#include "data/db/stored_date.h"

namespace radod::data::db {
namespace {

constexpr int kVarHeader = 4;  // type modifiers of text and numeric columns carry this offset

// Turns PostgreSQL's hex output of bytea ("\x" followed by two hex digits per byte) into raw
// bytes. Text without the "\x" prefix is returned unchanged. Example: "\x4142" yields the bytes
// 0x41 and 0x42.
std::string DecodeByteaHex(std::string_view text) {
  std::string out;
  if (!text.starts_with("\\x")) return std::string(text);
  // Maps '0' to '9' to 0 to 9. Letters are lowered by setting the 0x20 bit, so 'a' to 'f' and 'A'
  // to 'F' map to 10 to 15.
  auto nibble = [](char h) { return h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10; };
  for (size_t i = 2; i + 1 < text.size(); i += 2)
    out.push_back(static_cast<char>(nibble(text[i]) * 16 + nibble(text[i + 1])));
  return out;
}

}  // namespace

ColumnInfo DescribeColumn(const PGresult* r, int i) {
  ColumnInfo c;
  c.name = PQfname(r, i);
  // libpq reports -1 for a column with no declared length or precision; the checks against
  // kVarHeader below turn that into size 0.
  const int mod = PQfmod(r, i);
  switch (PQftype(r, i)) {
    case kBool:
      c.type = FieldType::Boolean;
      break;
    case kBytea:
      c.type = FieldType::Blob;
      break;
    case kInt2:
      c.type = FieldType::Int16;
      break;
    case kInt4:
      c.type = FieldType::Int32;
      break;
    case kInt8:
    // oid is an unsigned 32-bit number, so only the 64-bit kind holds every value.
    case kOid:
      c.type = FieldType::Int64;
      break;
    case kFloat4:
    case kFloat8:
      c.type = FieldType::Float;
      break;
    case kNumeric: {
      // PostgreSQL stores precision in the high 16 bits and scale in the low 16 bits of mod minus
      // 4. For numeric(10,2), mod is 655366; subtracting 4 gives 655362, so precision is 10 and
      // scale is 2.
      const DeclaredType d = mod >= kVarHeader ? NumericType(((mod - kVarHeader) >> 16) & 0xFFFF,
                                                             (mod - kVarHeader) & 0xFFFF)
                                               : NumericType(0, 0);
      c.type = d.type, c.size = d.size, c.scale = d.scale;
      break;
    }
    case kDate:
    case kTimestamp:
    case kTimestamptz:
      c.type = FieldType::DateTime;
      break;
    case kTime:
      c.type = FieldType::Time;
      break;
    case kBpchar:
    case kVarchar:
      c.type = FieldType::String;
      // varchar(20) reports mod 24, so its size is 20; an unbounded column reports -1 and gets
      // size 0.
      c.size = mod >= kVarHeader ? mod - kVarHeader : 0;
      break;
    default:
      // text, name, char and every other type not listed become strings with no size.
      c.type = FieldType::String;
  }
  return c;
}

Value ConvertText(Oid type, std::string_view text) {
  switch (type) {
    case kBool:
      // PostgreSQL writes booleans as "t" or "f" in text form; anything but "t" becomes false.
      return text == "t";
    case kBytea:
      return Blob{DecodeByteaHex(text)};
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kNumeric: {
      int64_t i = 0;
      // Text that parses completely as an integer becomes int64, except for float columns, which
      // always go on to the double parse. For numeric "12.50" the integer parse stops at the dot,
      // so the text is parsed again and gives 12.5.
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
      if (ec == std::errc() && p == text.data() + text.size() && type != kFloat4 && type != kFloat8)
        return i;
      double d = 0;
      auto [q, ec2] = std::from_chars(text.data(), text.data() + text.size(), d);
      if (ec2 == std::errc() && q == text.data() + text.size()) return d;
      // Text that neither parse consumes whole is kept as a string.
      return std::string(text);
    }
    case kDate:
    case kTimestamp:
    case kTimestamptz: {
      std::string_view local = text;
      // A timestamptz text longer than 19 characters (date and time to the second) is cut at the
      // first '+' or '-' from index 19 on. The offset is not applied, so the wall-clock time stays
      // as printed. Starting the search at 19 skips the dashes of the date.
      if (type == kTimestamptz && local.size() > 19) {
        const size_t zone = local.find_first_of("+-", 19);
        if (zone != std::string_view::npos) local = local.substr(0, zone);
      }
      if (auto d = ParseStoredDate(local)) return *d;
      return std::string(text);
    }
    case kTime: {
      // A time of day is parsed as that time on a fixed day, so the result is a DateTime that
      // carries that day as its date.
      if (auto d = ParseStoredDate("1970-01-01 " + std::string(text))) return *d;
      return std::string(text);
    }
    default:
      return std::string(text);
  }
}

}  // namespace radod::data::db

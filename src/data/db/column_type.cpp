// Declared column types to field kinds, the same for both backends.
#include "data/db/column_type.h"

#include <vector>

#include "common/text.h"

namespace radod::data::db {

// Examples: NUMBER(15,2) gives Fixed 15/2, NUMBER(9) gives Int32, NUMBER(10) gives Int64,
// NUMBER(20) gives Fixed 20/0. A bare NUMBER arrives with precision 0 and gives Float.
DeclaredType NumericType(int precision, int scale) {
  if (precision <= 0) return {FieldType::Float, 0, 0};
  if (scale > 0) return {FieldType::Fixed, precision, scale};
  if (precision <= 9) return {FieldType::Int32, 0, 0};
  if (precision <= 18) return {FieldType::Int64, 0, 0};
  return {FieldType::Fixed, precision, 0};
}

DeclaredType ParseDeclaredType(std::string_view declared) {
  const std::string text = ToUpperAscii(Trim(declared));
  const size_t open = text.find('(');
  // The base name is the text before the first "(", or all of the text when there is none.
  std::string base(Trim(std::string_view(text).substr(0, open)));
  std::vector<int> args;
  // Arguments are read between "(" and the first ")" and split on commas; one that is not a number
  // counts as 0. So "NUMBER(*,2)" gives precision 0 and scale 2, which NumericType turns into
  // Float.
  if (open != std::string::npos) {
    std::string_view rest = std::string_view(text).substr(open + 1);
    rest = rest.substr(0, rest.find(')'));
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      args.push_back(static_cast<int>(TryParseInt(Trim(rest.substr(0, comma))).value_or(0)));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  // A missing argument reads as 0, so "VARCHAR" without a width gets size 0.
  const int a0 = args.size() > 0 ? args[0] : 0;
  const int a1 = args.size() > 1 ? args[1] : 0;
  auto is = [&](std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
      if (base == n) return true;
    return false;
  };
  if (is({"VARCHAR", "VARCHAR2", "NVARCHAR", "NVARCHAR2", "CHAR", "NCHAR", "CHARACTER",
          "CHARACTER VARYING", "BPCHAR"}))
    return {FieldType::String, a0, 0};
  if (is({"TEXT"})) return {FieldType::String, 0, 0};
  if (is({"CLOB", "NCLOB", "MEMO", "LONG"})) return {FieldType::Memo, 0, 0};
  if (is({"NUMBER", "NUMERIC", "DECIMAL"})) return NumericType(a0, a1);
  if (is({"INTEGER", "INT", "INT4"})) return {FieldType::Int32, 0, 0};
  if (is({"SMALLINT", "INT2"})) return {FieldType::Int16, 0, 0};
  if (is({"BIGINT", "INT8"})) return {FieldType::Int64, 0, 0};
  if (is({"FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION", "BINARY_DOUBLE", "BINARY_FLOAT"}))
    return {FieldType::Float, 0, 0};
  // DATE maps to DateTime, not Date. So does any base starting with TIMESTAMP, such as "TIMESTAMP
  // WITH TIME ZONE".
  if (is({"DATE", "DATETIME"}) || base.starts_with("TIMESTAMP")) return {FieldType::DateTime, 0, 0};
  if (is({"TIME"})) return {FieldType::Time, 0, 0};
  if (is({"BOOLEAN", "BOOL"})) return {FieldType::Boolean, 0, 0};
  if (is({"BLOB", "RAW", "LONG RAW", "BYTEA"})) return {FieldType::Blob, 0, 0};
  // Any base name not listed above becomes String of unknown width.
  return {FieldType::String, 0, 0};
}

}  // namespace radod::data::db

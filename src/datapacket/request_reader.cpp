// Request packets: single values and the field-copy rule.
#include "datapacket/request_reader.h"

#include <cmath>

#include "common/errors.h"
#include "common/text.h"
#include "data/numeric/number_format.h"

namespace radod::datapacket {
namespace {

using data::DataSet;
using data::FieldType;
using data::Value;

// Field types treated as whole numbers. RequestValue refuses a fractional number for these, and
// picks InvalidInteger rather than InvalidFloat when their text does not parse.
bool IsInteger(FieldType type) {
  return type == FieldType::Int16 || type == FieldType::Int32 || type == FieldType::Int64 ||
         type == FieldType::Word || type == FieldType::AutoInc;
}

// The integer types plus Float, Currency, Fixed and FixedFmt. RequestValue parses a text value
// itself only for these.
bool IsNumeric(FieldType type) {
  if (IsInteger(type)) return true;
  switch (type) {
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Fixed:
    case FieldType::FixedFmt:
      return true;
    default:
      return false;
  }
}

// Numbers that arrive as text are read in the server's number format before they reach a
// numeric field; everything else is converted by the field itself.
Value RequestValue(const data::FieldDef& target, const Value& value) {
  // Non-text values, and text bound for a non-numeric field, pass through unchanged so the table's
  // field converts them.
  if (!value.Is<std::string>() || !IsNumeric(target.type)) return value;
  const std::string& text = value.Get<std::string>();
  const auto number = numeric::ParseServerNumber(text);
  if (!number)
    throw RadodError(IsInteger(target.type) ? ec::InvalidInteger : ec::InvalidFloat, {text});
  // A number that parses but has a fractional part, such as 12.5 for an Int32 field, is refused
  // rather than truncated.
  if (IsInteger(target.type) && std::trunc(*number) != *number)
    throw RadodError(ec::InvalidInteger, {text});
  // Even integer fields receive the number as a double Value.
  return Value(*number);
}

void CopyField(DataSet& table, int tableIndex, const DataSet& packet, int packetIndex) {
  const Value& value = packet.Get(packetIndex);
  // Empty text counts as null, so a blank request field clears the table's value instead of being
  // converted.
  if (value.IsNull() || data::FieldText(packet.Fields()[packetIndex], value).empty())
    table.Set(tableIndex, Value());
  else
    table.Set(tableIndex, RequestValue(table.Fields()[tableIndex], value));
}

}  // namespace

std::string GetPacketValue(const DataSet& packet, std::string_view fieldName,
                           std::string_view defaultValue, std::string_view numberMask) {
  if (!packet.Active() || packet.IsEmpty()) return std::string(defaultValue);
  const int index = packet.FieldIndex(fieldName);
  const Value& value = packet.Get(index);
  std::string text = data::FieldText(packet.Fields()[index], value);
  // Without a "#" in the mask, the field's text is returned as it is. Empty text is never
  // formatted.
  if (text.empty() || numberMask.find('#') == std::string_view::npos) return text;
  double number = 0;
  // Numeric values are formatted from their stored number. Text values are first read in the
  // server's number format, and text that is not a number raises InvalidFloat.
  if (value.Is<double>() || value.Is<int64_t>()) {
    number = value.AsFloat();
  } else if (auto parsed = numeric::ParseServerNumber(text)) {
    number = *parsed;
  } else {
    throw RadodError(ec::InvalidFloat, {text});
  }
  return numeric::FormatFloat(numberMask, number);
}

void CopyPacketFields(DataSet& table, const DataSet& packet,
                      const std::vector<std::string>& fieldNames) {
  // Names are handled in list order. A name absent from either data set is skipped without error.
  for (const std::string& name : fieldNames) {
    const int tableIndex = table.FindField(name);
    const int packetIndex = packet.FindField(name);
    if (tableIndex >= 0 && packetIndex >= 0) CopyField(table, tableIndex, packet, packetIndex);
  }
}

void CopyAllPacketFields(DataSet& table, const DataSet& packet,
                         const std::vector<std::string>& excludedNames) {
  for (int packetIndex = 0; packetIndex < packet.FieldCount(); ++packetIndex) {
    const std::string& name = packet.Fields()[packetIndex].name;
    bool excluded = false;
    // The exclusion list is scanned for each packet field, comparing without regard to case.
    for (const std::string& ex : excludedNames) excluded = excluded || IEquals(ex, name);
    const int tableIndex = table.FindField(name);
    if (!excluded && tableIndex >= 0) CopyField(table, tableIndex, packet, packetIndex);
  }
}

}  // namespace radod::datapacket

// Request field readers of the order modules.
#include "domain/orders/row_values.h"

#include <cstdlib>

#include "common/text.h"

namespace radod::domain::orders {

std::string RequestText(const data::DataSet& request, std::string_view name) {
  const int index = request.FindField(name);
  // Empty text when the field is missing, the data set is closed or has no row, or the value is
  // null. Otherwise the value is formatted by its field definition.
  if (index < 0 || !request.Active() || request.IsEmpty()) return {};
  const data::Value& v = request.Get(index);
  return v.IsNull() ? std::string() : data::FieldText(request.Fields()[index], v);
}

std::optional<int64_t> RequestInt(const data::DataSet& request, std::string_view name) {
  const std::string text(Trim(RequestText(request, name)));
  if (text.empty()) return std::nullopt;
  if (auto v = TryParseInt(text)) return v;
  // Integer columns may arrive as numbers with a zero fraction ("12.0").
  char* end = nullptr;
  // The text must be consumed entirely and have no fraction. "12.0" gives 12, while "12.5" and
  // "12x" give nothing.
  const double d = std::strtod(text.c_str(), &end);
  if (end && *end == '\0' && d == static_cast<double>(static_cast<int64_t>(d)))
    return static_cast<int64_t>(d);
  return std::nullopt;
}

}  // namespace radod::domain::orders

namespace radod::domain::orders {

// Every field is a 255-wide string, and values are turned into text with nulls kept null. The
// packet is open and on its single row.
data::DataSet RequestOf(const std::vector<std::pair<std::string, data::Value>>& values) {
  std::vector<data::FieldDef> fields;
  for (const auto& [name, value] : values) {
    data::FieldDef def;
    def.name = name;
    def.type = data::FieldType::String;
    def.size = 255;
    fields.push_back(def);
  }
  data::DataSet request(std::move(fields));
  request.Open();
  std::vector<data::Value> row;
  for (const auto& [name, value] : values)
    row.push_back(value.IsNull() ? data::Value() : data::Value(value.AsString()));
  request.LoadRow(std::move(row));
  request.First();
  return request;
}

std::string CutToWidth(const std::string& text, size_t characters) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The cut falls at
    // the lead byte of character number characters+1, so "čas" cut to 2 gives "ča" (4 bytes).
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == characters) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

}  // namespace radod::domain::orders

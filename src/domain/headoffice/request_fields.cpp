// Setting and reading fields of one-row request packets.
#include "domain/headoffice/request_fields.h"

#include <algorithm>

#include "common/text.h"
#include "domain/orders/row_values.h"

namespace radod::domain::headoffice {

data::DataSet WithValues(const data::DataSet& request,
                         const std::vector<std::pair<std::string, data::Value>>& values) {
  // An inactive request contributes no fields. An active but empty one contributes its fields with
  // a row of nulls.
  std::vector<data::FieldDef> fields =
      request.Active() ? request.Fields() : std::vector<data::FieldDef>();
  std::vector<data::Value> row;
  if (request.Active() && !request.IsEmpty())
    for (int i = 0; i < request.FieldCount(); ++i) row.push_back(request.Get(i));
  row.resize(fields.size());
  for (const auto& [name, value] : values) {
    int index = -1;
    for (size_t i = 0; i < fields.size(); ++i)
      if (ToUpperAscii(fields[i].name) == ToUpperAscii(name)) index = static_cast<int>(i);
    if (index < 0) {
      data::FieldDef def;
      def.name = name;
      fields.push_back(def);
      row.emplace_back();
      index = static_cast<int>(fields.size()) - 1;
    }
    // The value is carried as text, as the save routines read request fields.
    fields[index].type = data::FieldType::String;
    const std::string text = value.IsNull() ? std::string() : value.AsString();
    // The size only grows, and is at least 20 and at least the text's length. For example, "Z" on
    // a size-10 field gives 20.
    fields[index].size = std::max<int>({fields[index].size, 20, static_cast<int>(text.size())});
    row[index] = value.IsNull() ? data::Value() : data::Value(text);
  }
  data::DataSet out(fields);
  out.Open();
  out.LoadRow(std::move(row));
  out.First();
  return out;
}

std::optional<std::string> PresentText(const data::DataSet& request, const std::string& name) {
  // Whitespace-only text counts as absent, but present text is returned untrimmed.
  const std::string text = orders::RequestText(request, name);
  if (Trim(text).empty()) return std::nullopt;
  return text;
}

}  // namespace radod::domain::headoffice

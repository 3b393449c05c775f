// Copying rows with their derived fields.
#include "domain/clients/derived_rows.h"

#include "common/text.h"
#include "domain/clients/name_text.h"

namespace radod::domain {

data::DataSet WithDerivedFields(const data::DataSet& source,
                                const std::vector<data::FieldDef>& derived,
                                const DeriveRow& derive) {
  // Source fields come first, so each row's source values keep their indices and the derived
  // fields start at index sourceCount.
  std::vector<data::FieldDef> fields = source.Fields();
  const size_t sourceCount = fields.size();
  fields.insert(fields.end(), derived.begin(), derived.end());
  data::DataSet out(std::move(fields));
  out.Open();
  out.Reserve(source.RecordCount());
  std::vector<data::Value> values;
  for (const data::Row& row : source.Rows()) {
    // Reset for each row, so a derive callback that leaves a slot untouched gives null rather than
    // the previous row's value.
    values.assign(derived.size(), data::Value());
    derive(row, values);
    std::vector<data::Value> all;
    all.reserve(sourceCount + derived.size());
    all.insert(all.end(), row.values.begin(), row.values.end());
    for (size_t i = 0; i < derived.size(); ++i) {
      data::Value& v = values[i];
      // Only text is cut, and only when the field declares a positive size; e.g. size 3 and
      // "Škofja" give "Ško", which is three characters in four bytes.
      if (v.Is<std::string>() && derived[i].size > 0)
        v = data::Value(
            FirstCharacters(v.Get<std::string>(), static_cast<size_t>(derived[i].size)));
      all.push_back(std::move(v));
    }
    out.LoadRow(std::move(all));
  }
  out.First();
  return out;
}

int IndexOf(const data::DataSet& source, std::string_view name) { return source.FindField(name); }

std::string TextAt(const data::Row& row, int index) {
  if (index < 0) return {};
  const data::Value& v = row.values[static_cast<size_t>(index)];
  return v.IsNull() ? std::string() : v.AsString();
}

int64_t IntAt(const data::Row& row, int index) {
  if (index < 0) return 0;
  const data::Value& v = row.values[static_cast<size_t>(index)];
  if (v.IsNull()) return 0;
  if (v.Is<int64_t>()) return v.Get<int64_t>();
  if (v.Is<double>()) return v.AsInt();
  // Text is trimmed before parsing, so " 42 " gives 42; text that still fails to parse gives 0.
  return TryParseInt(Trim(v.AsString())).value_or(0);
}

data::Value TextOrNull(std::string text) {
  if (text.empty()) return {};
  return data::Value(std::move(text));
}

}  // namespace radod::domain

// Export copies with calculated fields.
#include "domain/orders/calculated_fields.h"

namespace radod::domain::orders {

// Rows are copied by walking the source cursor from First to Eof, so calculate always sees the
// source on the row being copied. Afterwards the source is left past its last row.
data::DataSet WithCalculatedFields(data::DataSet& source, const std::vector<data::FieldDef>& extra,
                                   const RowCalculation& calculate) {
  std::vector<data::FieldDef> fields = source.Fields();
  fields.insert(fields.end(), extra.begin(), extra.end());
  data::DataSet out(std::move(fields));
  out.Open();
  out.Reserve(source.RecordCount());
  for (source.First(); !source.Eof(); source.Next()) {
    std::vector<data::Value> values;
    values.reserve(out.FieldCount());
    for (int i = 0; i < source.FieldCount(); ++i) values.push_back(source.Get(i));
    std::vector<data::Value> added = calculate(source);
    // Padding with empty Values, or cutting off extras, keeps every row at exactly extra.size()
    // added fields, even when calculate returns the wrong count.
    added.resize(extra.size());
    for (data::Value& v : added) values.push_back(std::move(v));
    out.LoadRow(std::move(values));
  }
  // The copy is returned positioned on its first row, ready for the packet writer.
  out.First();
  return out;
}

data::FieldDef TextField(const char* name, int width) {
  data::FieldDef def;
  def.name = name;
  def.type = data::FieldType::String;
  def.size = width;
  return def;
}

data::FieldDef FlagField(const char* name) {
  data::FieldDef def;
  def.name = name;
  def.type = data::FieldType::Boolean;
  return def;
}

}  // namespace radod::domain::orders

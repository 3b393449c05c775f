// Rows with derived fields and their packets.
#include "domain/securities/derived_rows.h"

#include "datapacket/packet_writer.h"

namespace radod::domain {

// Finds the field's position by name. A name that is not found, or a position past the row's
// stored values, answers a shared static null that outlives every row.
const data::Value& SourceRow::operator[](std::string_view name) const {
  static const data::Value kNull;
  const int index = dataSet_.FindField(name);
  if (index < 0 || static_cast<size_t>(index) >= row_.values.size()) return kNull;
  return row_.values[static_cast<size_t>(index)];
}

data::DataSet WithDerivedFields(const data::DataSet& source,
                                const std::vector<data::FieldDef>& derived,
                                const DeriveRow& derive) {
  std::vector<data::FieldDef> fields = source.Fields();
  fields.insert(fields.end(), derived.begin(), derived.end());
  data::DataSet result(std::move(fields));
  result.Open();
  result.Reserve(source.RecordCount());
  // Only the source's own field count is copied from each row, so the derived values follow
  // directly after them.
  const size_t sourceCount = source.Fields().size();
  for (const data::Row& row : source.Rows()) {
    // Derived values start null and stay null when no derive function is given.
    std::vector<data::Value> derivedValues(derived.size());
    if (derive) derive(SourceRow(source, row), derivedValues);
    std::vector<data::Value> values(row.values.begin(),
                                    row.values.begin() + static_cast<long>(sourceCount));
    values.insert(values.end(), std::make_move_iterator(derivedValues.begin()),
                  std::make_move_iterator(derivedValues.end()));
    result.LoadRow(std::move(values));
  }
  // Leaves the result positioned on its first row.
  result.First();
  return result;
}

std::string PacketOrEmpty(const data::DataSet& rows) {
  return rows.IsEmpty() ? std::string() : datapacket::WritePacket(rows);
}

std::string ExportWithDerived(data::query::TUniQuery& query,
                              const std::vector<data::FieldDef>& derived, const DeriveRow& derive) {
  // The guard closes the query on every exit, including the early return and any exception.
  struct CloseGuard {
    data::query::TUniQuery& q;
    ~CloseGuard() { q.Close(); }
  } guard{query};
  query.Open();
  // An empty query answers empty text without building the derived set.
  if (query.IsEmpty()) return {};
  return PacketOrEmpty(WithDerivedFields(query, derived, derive));
}

// Only text fields carry a size; the other helpers leave it at its default.
data::FieldDef TextField(std::string name, int size) {
  data::FieldDef def;
  def.name = std::move(name);
  def.type = data::FieldType::String;
  def.size = size;
  return def;
}

data::FieldDef FloatField(std::string name) {
  data::FieldDef def;
  def.name = std::move(name);
  def.type = data::FieldType::Float;
  return def;
}

data::FieldDef IntField(std::string name) {
  data::FieldDef def;
  def.name = std::move(name);
  def.type = data::FieldType::Int32;
  return def;
}

data::FieldDef DateField(std::string name) {
  data::FieldDef def;
  def.name = std::move(name);
  def.type = data::FieldType::DateTime;
  return def;
}

}  // namespace radod::domain

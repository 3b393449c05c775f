// Client data sets: adapted structure and loading from a source data set.
#include "data/query/info_cds.h"

namespace radod::data::query {

// The declared fields are kept apart from the data set's own structure, so each later OpenOver
// adapts from the declarations and not from a structure that an earlier open already adapted.
void TDMBaseClientDataSet::SetFields(std::vector<FieldDef> fields) {
  DataSet::SetFields(fields);
  declared_ = std::move(fields);
}

void TDMBaseClientDataSet::AddField(FieldDef def) {
  DataSet::AddField(def);
  declared_.push_back(std::move(def));
}

std::vector<int> TDMBaseClientDataSet::OpenOver(const std::vector<FieldDef>& sourceFields) {
  DataSet::Close();
  AdaptedFields adapted = AdaptFields(declared_, sourceFields, {});
  DataSet::SetFields(std::move(adapted.fields));
  DataSet::Open();
  return adapted.columnOfField;
}

void TInfoCDS::Open() {
  if (Active()) return;
  if (!source_) return DataSet::Open();
  // Each entry of sourceOf names the source column that a field reads. A field with -1 keeps the
  // empty Value of its slot.
  const std::vector<int> sourceOf = OpenOver(source_->Fields());
  Reserve(source_->Rows().size());
  for (const Row& row : source_->Rows()) {
    std::vector<Value> values(sourceOf.size());
    for (size_t f = 0; f < values.size(); ++f)
      if (sourceOf[f] >= 0) values[f] = row.values[static_cast<size_t>(sourceOf[f])];
    LoadRow(std::move(values));
  }
}

}  // namespace radod::data::query

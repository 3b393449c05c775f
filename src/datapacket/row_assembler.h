// Builds the rows of a data set from the attributes of a packet's ROW elements: values by field
// name, RowState into row states, original values paired with the modified row after them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "data/dataset/data_set.h"

namespace radod::datapacket {

class RowAssembler {
 public:
  // The data set is open, with its fields, and receives the rows.
  explicit RowAssembler(data::DataSet& dataSet);

  void BeginRow();
  // One attribute of the row (the value already unescaped); false when its name is neither a
  // field (letter case ignored) nor RowState, or its value is no value of the field's type.
  bool Attribute(std::string_view name, std::string_view value);
  // The same for an attribute whose name is exactly the name of the field NextField() gives.
  bool NextFieldValue(std::string_view value);
  // The field the next attribute names when the row lists its fields in order.
  size_t NextField() const { return hint_; }
  const std::vector<data::FieldDef>& Fields() const { return fields_; }
  void EndRow();
  // After the last row: original values that no modified row followed become an ordinary row.
  void Finish();

 private:
  data::DataSet& dataSet_;
  const std::vector<data::FieldDef>& fields_;
  std::vector<data::Value> values_;
  data::RowState state_ = data::RowState::Unmodified;
  size_t hint_ = 0;
  std::optional<std::vector<data::Value>> original_;
};

}  // namespace radod::datapacket

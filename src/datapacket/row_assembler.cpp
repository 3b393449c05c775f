// Rows of a data set from ROW attributes, with the row states of change packets.
#include "datapacket/row_assembler.h"

#include "common/text.h"
#include "datapacket/packet_format.h"

namespace radod::datapacket {
namespace {

using data::RowState;

// Returns the state whose bit is set, tested in the order Deleted, Inserted, Modified, Original. A
// value carrying both the Deleted and Modified bits yields Deleted, and text that is not an
// integer gives Unmodified.
RowState RowStateOf(std::string_view text) {
  const int bits = static_cast<int>(TryParseInt(text).value_or(0));
  if (bits & static_cast<int>(RowState::Deleted)) return RowState::Deleted;
  if (bits & static_cast<int>(RowState::Inserted)) return RowState::Inserted;
  if (bits & static_cast<int>(RowState::Modified)) return RowState::Modified;
  if (bits & static_cast<int>(RowState::Original)) return RowState::Original;
  return RowState::Unmodified;
}

}  // namespace

// fields_ refers to the data set's own field list, so the data set must outlive the assembler and
// keep its fields unchanged.
RowAssembler::RowAssembler(data::DataSet& dataSet) : dataSet_(dataSet), fields_(dataSet.Fields()) {}

void RowAssembler::BeginRow() {
  // There is one default value per field, so fields the row does not name keep their default.
  values_ = std::vector<data::Value>(fields_.size());
  state_ = RowState::Unmodified;
  hint_ = 0;
}

bool RowAssembler::Attribute(std::string_view name, std::string_view value) {
  // hint_ is the field after the last one matched. When attributes follow field order, the name
  // matches there and no lookup is needed.
  size_t index = hint_;
  if (index >= fields_.size() ||
      (fields_[index].name != name && !IEquals(fields_[index].name, name))) {
    const int found = dataSet_.FindField(name);
    if (found < 0) {
      // RowState is recognised only with exact case, and only when no field has that name.
      if (name != "RowState") return false;
      state_ = RowStateOf(value);
      return true;
    }
    index = static_cast<size_t>(found);
  }
  if (!DecodeValue(fields_[index], value, values_[index])) return false;
  hint_ = index + 1;
  return true;
}

// There is no bounds check here, so callers must make sure NextField() is below Fields().size().
bool RowAssembler::NextFieldValue(std::string_view value) {
  if (!DecodeValue(fields_[hint_], value, values_[hint_])) return false;
  ++hint_;
  return true;
}

void RowAssembler::EndRow() {
  if (state_ == RowState::Modified) {
    if (original_)
      dataSet_.LoadModifiedRow(std::move(values_), std::move(*original_));
    else
      dataSet_.LoadRow(std::move(values_), RowState::Modified);
    original_.reset();
    return;
  }
  // A held original row that this row does not modify is loaded first, which keeps the packet's
  // row order.
  if (original_) {  // original values without their modified row: an ordinary row
    dataSet_.LoadRow(std::move(*original_));
    original_.reset();
  }
  // An Original row is held until the next row shows whether a modified row pairs with it.
  if (state_ == RowState::Original)
    original_ = std::move(values_);
  else if (state_ == RowState::Deleted)
    dataSet_.LoadDeletedRow(std::move(values_));
  else
    dataSet_.LoadRow(std::move(values_), state_);
}

void RowAssembler::Finish() {
  if (original_) dataSet_.LoadRow(std::move(*original_));
  original_.reset();
}

}  // namespace radod::datapacket

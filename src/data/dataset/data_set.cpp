// The in-memory data set: structure, cursor, editing and hooks.
#include "data/dataset/data_set.h"

#include "common/errors.h"
#include "common/text.h"

namespace radod::data {
namespace {

// A shared null that Get and OldValue return by reference when there is no current row.
const Value kNull;

// With partialKey, only the field's prefix of the wanted length is compared. For example,
// "Smithson" matches "Smith", while "Smi" never matches "Smith" because it is shorter.
bool TextMatches(std::string_view fieldText, std::string_view wanted, LocateOptions options) {
  if (options.partialKey) {
    if (fieldText.size() < wanted.size()) return false;
    fieldText = fieldText.substr(0, wanted.size());
  }
  return options.caseInsensitive ? IEquals(fieldText, wanted) : fieldText == wanted;
}

}  // namespace

const FieldDef& Field::Def() const { return dataSet_->Fields()[index_]; }
const Value& Field::Get() const { return dataSet_->Get(index_); }
void Field::Set(Value value) const { dataSet_->Set(index_, std::move(value)); }

void DataSet::SetFields(std::vector<FieldDef> fields) {
  if (Active()) throw RadodError(ec::DataSetOpen);
  // Each field is re-added through AddField. A duplicate name raises partway through, leaving the
  // fields added so far in place.
  fields_.clear();
  storage_.clear();
  for (auto& f : fields) AddField(std::move(f));
}

void DataSet::AddField(FieldDef def) {
  if (Active()) throw RadodError(ec::DataSetOpen);
  // FindField ignores letter case, so "Name" and "NAME" count as duplicates.
  if (FindField(def.name) >= 0) throw RadodError(ec::DuplicateFieldName, {def.name});
  // storage_ runs parallel to fields_: entry i holds the variant alternative of field i's type,
  // which CoerceLoaded checks against.
  storage_.push_back(StorageAlternative(def.type));
  fields_.push_back(std::move(def));
}

int DataSet::FindField(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (IEquals(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

int DataSet::FieldIndex(std::string_view name) const {
  const int i = FindField(name);
  if (i < 0) throw RadodError(ec::FieldNotFound, {name});
  return i;
}

void DataSet::Open() {
  // Opening an open data set does nothing. Otherwise rows and the change log are dropped and the
  // cursor is placed on the empty set.
  if (Active()) return;
  rows_.clear();
  deleted_.clear();
  state_ = DataSetState::Browse;
  First();
}

// Any pending edit is dropped without running hooks. The fields and hooks stay.
void DataSet::Close() {
  rows_.clear();
  deleted_.clear();
  buffer_.clear();
  state_ = DataSetState::Inactive;
  pos_ = 0;
  eof_ = bof_ = true;
}

void DataSet::CheckActive() const {
  if (!Active()) throw RadodError(ec::DataSetClosed);
}

void DataSet::CheckBrowse() const {
  CheckActive();
  if (state_ != DataSetState::Browse) throw RadodError(ec::DataSetEditing);
}

void DataSet::CoerceLoaded(std::vector<Value>& values) const {
  CheckBrowse();
  // Rows load only in browse state, and each must supply exactly one value per field.
  if (values.size() != fields_.size())
    throw RadodError(ec::ListIndexError, {std::to_string(values.size())});
  for (size_t i = 0; i < values.size(); ++i) {
    const size_t kind = values[i].Raw().index();
    // Nulls and values already stored in the field's alternative are kept as they are. For
    // example, text loaded into an integer field is converted by CoerceToField.
    if (kind != storage_[i] && !values[i].IsNull())
      values[i] = CoerceToField(fields_[i], std::move(values[i]));
  }
}

void DataSet::LoadRow(std::vector<Value> values, RowState state) {
  CoerceLoaded(values);
  rows_.push_back(Row{std::move(values), state, nullptr});
  // The first loaded row resets the cursor, which clears eof. Later rows leave the cursor where it
  // is.
  if (rows_.size() == 1) First();
}

void DataSet::LoadModifiedRow(std::vector<Value> values, std::vector<Value> original) {
  CoerceLoaded(values);
  CoerceLoaded(original);
  rows_.push_back(Row{std::move(values), RowState::Modified,
                      std::make_shared<const std::vector<Value>>(std::move(original))});
  if (rows_.size() == 1) First();
}

void DataSet::LoadDeletedRow(std::vector<Value> values) {
  CoerceLoaded(values);
  // Deleted rows go only to the change log and are never reachable through the cursor.
  deleted_.push_back(Row{std::move(values), RowState::Deleted, nullptr});
}

void DataSet::First() {
  pos_ = 0;
  bof_ = true;
  // On an empty set, eof and bof both stay true.
  eof_ = rows_.empty();
}

void DataSet::Last() {
  pos_ = rows_.empty() ? 0 : rows_.size() - 1;
  eof_ = true;
  bof_ = rows_.empty();
}

void DataSet::Next() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
    throw RadodError(ec::DataSetEditing);
  bof_ = false;
  // Moving past the last row sets eof, and the cursor stays on the last row.
  if (pos_ + 1 < rows_.size())
    ++pos_;
  else
    eof_ = true;
}

void DataSet::Prior() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
    throw RadodError(ec::DataSetEditing);
  eof_ = false;
  // Moving before the first row sets bof, and the cursor stays on row 0.
  if (pos_ > 0)
    --pos_;
  else
    bof_ = true;
}

void DataSet::MoveTo(size_t index) {
  CheckBrowse();
  if (index >= rows_.size()) throw RadodError(ec::ListIndexError, {std::to_string(index)});
  pos_ = index;
  eof_ = bof_ = false;
}

std::vector<size_t> DataSet::LocateFields(std::string_view fieldNames) const {
  std::vector<size_t> out;
  // Splits on ";", trims each piece, skips empty pieces and resolves the rest with FieldIndex. For
  // example, "A; ;B" gives the indices of A and B, while an unknown name raises ecFieldNotFound.
  while (!fieldNames.empty()) {
    const size_t semi = fieldNames.find(';');
    const std::string_view name = Trim(fieldNames.substr(0, semi));
    if (!name.empty()) out.push_back(static_cast<size_t>(FieldIndex(name)));
    if (semi == std::string_view::npos) break;
    fieldNames.remove_prefix(semi + 1);
  }
  return out;
}

bool DataSet::Locate(std::string_view fieldNames, const std::vector<Value>& values,
                     LocateOptions options) {
  CheckBrowse();
  const std::vector<size_t> idx = LocateFields(fieldNames);
  // The count is checked after empty names are dropped.
  if (idx.size() != values.size())
    throw RadodError(ec::ListIndexError, {std::to_string(values.size())});
  std::vector<Value> wanted;
  wanted.reserve(values.size());
  for (size_t k = 0; k < idx.size(); ++k) {
    const FieldDef& def = fields_[idx[k]];
    // For text fields, the wanted value becomes its string form so TextMatches can compare text.
    // Other values are coerced to the field's type so == compares the same alternative.
    const bool text = def.type == FieldType::String || def.type == FieldType::Memo;
    wanted.push_back(text && !values[k].IsNull() ? Value(values[k].AsString())
                                                 : CoerceToField(def, values[k]));
  }
  for (size_t r = 0; r < rows_.size(); ++r) {
    bool match = true;
    for (size_t k = 0; k < idx.size() && match; ++k) {
      const Value& have = rows_[r].values[idx[k]];
      // A null matches only a null.
      if (wanted[k].IsNull() || have.IsNull())
        match = wanted[k].IsNull() && have.IsNull();
      else if (have.Is<std::string>())
        match = TextMatches(have.Get<std::string>(), wanted[k].Get<std::string>(), options);
      else
        match = have == wanted[k];
    }
    // The first matching row in storage order wins.
    if (match) {
      pos_ = r;
      eof_ = bof_ = false;
      return true;
    }
  }
  return false;
}

const Value& DataSet::Get(int index) const {
  if (index < 0 || index >= FieldCount())
    throw RadodError(ec::ListIndexError, {std::to_string(index)});
  // While editing, values are read from the buffer, which Append, Insert and Edit size to the
  // field count.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return buffer_[index];
  if (rows_.empty() || state_ == DataSetState::Inactive) return kNull;
  return rows_[pos_].values[index];
}

const Value& DataSet::OldValue(int index) const {
  if (index < 0 || index >= FieldCount())
    throw RadodError(ec::ListIndexError, {std::to_string(index)});
  if (state_ == DataSetState::Insert || rows_.empty() || state_ == DataSetState::Inactive)
    return kNull;
  const Row& row = rows_[pos_];
  // In browse state, an inserted row has no old value and a modified row answers its saved
  // original. In Edit state, the stored row, still untouched, gives the value before the pending
  // edit.
  if (state_ == DataSetState::Browse) {
    if (row.state == RowState::Inserted) return kNull;
    if (row.original) return (*row.original)[index];
  }
  return row.values[index];
}

void DataSet::Set(int index, Value value) {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw RadodError(ec::DataSetNotEditing);
  if (index < 0 || index >= FieldCount())
    throw RadodError(ec::ListIndexError, {std::to_string(index)});
  const FieldDef& def = fields_[index];
  if (def.readOnly) throw RadodError(ec::FieldReadOnly, {def.name});
  // Every written value is coerced to the field's type. Read-only fields raise ecFieldReadOnly
  // before anything changes.
  buffer_[index] = CoerceToField(def, std::move(value));
}

RowState DataSet::CurrentRowState() const {
  if (state_ == DataSetState::Insert) return RowState::Inserted;
  if (rows_.empty() || state_ == DataSetState::Inactive) return RowState::Unmodified;
  return rows_[pos_].state;
}

void DataSet::Append() {
  CheckBrowse();
  buffer_.assign(fields_.size(), Value());
  // The new row is placed at insertPos_ only when Post runs. Until then, rows_ and the cursor are
  // unchanged.
  insertPos_ = rows_.size();
  state_ = DataSetState::Insert;
}

void DataSet::Insert() {
  CheckBrowse();
  buffer_.assign(fields_.size(), Value());
  // Insert goes before the current row, or at 0 on an empty set.
  insertPos_ = rows_.empty() ? 0 : pos_;
  state_ = DataSetState::Insert;
}

void DataSet::Edit() {
  CheckActive();
  // Calling Edit while already editing keeps the buffer, so changes made so far survive.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (rows_.empty()) throw RadodError(ec::DataSetEmpty);
  buffer_ = rows_[pos_].values;
  state_ = DataSetState::Edit;
}

void DataSet::RunHooks(const std::vector<Hook>& hooks) {
  for (const Hook& hook : hooks) hook(*this);
}

void DataSet::Post() {
  CheckActive();
  if (state_ == DataSetState::Browse) return;
  // The hooks, the required-field check and StoreRow all run before rows_ or state_ change. Any of
  // them throwing leaves the edit pending with its buffer.
  RunHooks(beforePost_);
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].required && buffer_[i].IsNull())
      throw RadodError(ec::FieldRequired, {fields_[i].name});
  StoreRow();
  if (state_ == DataSetState::Insert) {
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(insertPos_),
                 Row{std::move(buffer_), RowState::Inserted, nullptr});
    pos_ = insertPos_;
  } else {
    Row& row = rows_[pos_];
    // Only the first edit since loading or acceptance saves the original. Later edits keep it, so
    // OldValue still shows the loaded values, and an inserted row stays Inserted with no original.
    if (row.state == RowState::Unmodified) {
      row.original = std::make_shared<const std::vector<Value>>(std::move(row.values));
      row.state = RowState::Modified;
    }
    row.values = std::move(buffer_);
  }
  buffer_.clear();
  // PostedState reports the kind of post only while the after-post hooks run.
  postedState_ = state_;
  state_ = DataSetState::Browse;
  eof_ = bof_ = false;
  RunHooks(afterPost_);
  postedState_ = DataSetState::Inactive;
}

void DataSet::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  buffer_.clear();
  state_ = DataSetState::Browse;
}

void DataSet::Delete() {
  CheckActive();
  // Deleting during an insert only discards the pending row, and no delete hooks run.
  if (state_ == DataSetState::Insert) return Cancel();
  Cancel();
  if (rows_.empty()) throw RadodError(ec::DataSetEmpty);
  RunHooks(beforeDelete_);
  RemoveRow();
  Row row = std::move(rows_[pos_]);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(pos_));
  // A row inserted since loading vanishes without trace. Any other row goes to the change log with
  // its original values restored. For example, a row loaded as 10, edited to 12 and then deleted
  // is logged as 10.
  if (row.state != RowState::Inserted) {
    if (row.original) row.values = *row.original;
    row.original.reset();
    row.state = RowState::Deleted;
    deleted_.push_back(std::move(row));
  }
  // Deleting the last row moves the cursor to the new last row, and deleting the only row sets
  // eof.
  if (pos_ >= rows_.size()) {
    pos_ = rows_.empty() ? 0 : rows_.size() - 1;
    eof_ = rows_.empty();
  }
  bof_ = rows_.empty();
  RunHooks(afterDelete_);
}

void DataSet::AcceptChanges() {
  // Accepting is only allowed in browse state, so a pending edit must be posted or cancelled
  // first.
  CheckBrowse();
  for (Row& row : rows_) {
    row.state = RowState::Unmodified;
    row.original.reset();
  }
  deleted_.clear();
}

}  // namespace radod::data

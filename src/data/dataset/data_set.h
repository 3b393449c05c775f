// The in-memory data set: field definitions, rows of typed nullable values, a cursor, editing
// with row states for change packets, and the post and delete hook points.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/dataset/field_def.h"

namespace radod::data {

struct Row {
  std::vector<Value> values;
  RowState state = RowState::Unmodified;
  // For a modified row: the values it had when it was loaded or last accepted.
  std::shared_ptr<const std::vector<Value>> original;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
  bool caseInsensitive = false;  // text compared without regard to letter case
  bool partialKey = false;       // text fields match when they start with the value
};

class DataSet;

// A handle on one field of a data set; reads and writes go to the current row (or, while
// editing, to the edit buffer).
class Field {
 public:
  Field(DataSet& dataSet, int index) : dataSet_(&dataSet), index_(index) {}

  int Index() const { return index_; }
  const FieldDef& Def() const;
  const std::string& Name() const { return Def().name; }
  FieldType Type() const { return Def().type; }

  const Value& Get() const;
  bool IsNull() const { return Get().IsNull(); }
  std::string AsString() const { return FieldText(Def(), Get()); }
  int64_t AsInt() const { return Get().AsInt(); }
  double AsFloat() const { return Get().AsFloat(); }
  bool AsBool() const { return Get().AsBool(); }
  DateTime AsDateTime() const { return Get().AsDateTime(); }

  void Set(Value value) const;
  void Clear() const { Set(Value()); }

 private:
  DataSet* dataSet_;
  int index_;
};

class DataSet {
 public:
  using Hook = std::function<void(DataSet&)>;

  DataSet() = default;
  explicit DataSet(std::vector<FieldDef> fields) { SetFields(std::move(fields)); }
  virtual ~DataSet() = default;
  DataSet(const DataSet&) = default;
  DataSet& operator=(const DataSet&) = default;
  DataSet(DataSet&&) = default;
  DataSet& operator=(DataSet&&) = default;

  // Structure; changed only while the data set is closed.
  void SetFields(std::vector<FieldDef> fields);
  void AddField(FieldDef def);
  const std::vector<FieldDef>& Fields() const { return fields_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // Index of the field with that name, letter case ignored; -1 when there is none.
  int FindField(std::string_view name) const;
  // As FindField, but a missing field raises ecFieldNotFound.
  int FieldIndex(std::string_view name) const;
  Field FieldByName(std::string_view name) { return Field(*this, FieldIndex(name)); }
  Field FieldAt(int index) { return Field(*this, index); }

  // Packet properties (name, value) carried with the data.
  std::vector<std::pair<std::string, std::string>>& Params() { return params_; }
  const std::vector<std::pair<std::string, std::string>>& Params() const { return params_; }

  // Open starts an empty data set over the fields; Close drops every row and the fields stay.
  void Open();
  void Close();
  bool Active() const { return state_ != DataSetState::Inactive; }
  DataSetState State() const { return state_; }

  // Bulk filling from any source of rows (a query, a packet): no hooks, no checks of the
  // flags; values of another kind are brought into the field's type. The cursor stays on the
  // first row.
  void Reserve(size_t rows) { rows_.reserve(rows); }
  void LoadRow(std::vector<Value> values, RowState state = RowState::Unmodified);
  // A modified row with the values it had before, and a deleted row, of a change log.
  void LoadModifiedRow(std::vector<Value> values, std::vector<Value> original);
  void LoadDeletedRow(std::vector<Value> values);

  // Cursor.
  size_t RecordCount() const { return rows_.size(); }
  bool IsEmpty() const { return rows_.empty(); }
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  size_t RowIndex() const { return pos_; }
  void First();
  void Last();
  void Next();
  void Prior();
  void MoveTo(size_t index);
  // Moves to the first row whose fields (names separated by ";") equal the values; returns
  // whether one was found (the cursor stays put otherwise).
  bool Locate(std::string_view fieldNames, const std::vector<Value>& values,
              LocateOptions options = {});

  // Values of the current row (or of the edit buffer while editing).
  const Value& Get(int index) const;
  const Value& Get(std::string_view name) const { return Get(FieldIndex(name)); }
  // The value before the pending edit (null while inserting); in browse state the value the
  // row had when it was loaded or last accepted.
  const Value& OldValue(int index) const;
  void Set(int index, Value value);
  void Set(std::string_view name, Value value) { Set(FieldIndex(name), std::move(value)); }
  RowState CurrentRowState() const;

  // Editing. Append adds a row at the end, Insert before the current row; Post runs the
  // before-post hooks, checks required fields, writes the row (StoreRow) and keeps it, then
  // runs the after-post hooks. Delete runs the before-delete hooks, removes the row
  // (RemoveRow) and runs the after-delete hooks. A failing hook, check or write leaves the
  // data set as it was before the call (still editing, or the row still there).
  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // During the after-post hooks: Insert or Edit, the kind of post that ran.
  DataSetState PostedState() const { return postedState_; }

  // Hook points; hooks of a kind run in the order they were added.
  void AddBeforePost(Hook hook) { beforePost_.push_back(std::move(hook)); }
  void AddAfterPost(Hook hook) { afterPost_.push_back(std::move(hook)); }
  void AddBeforeDelete(Hook hook) { beforeDelete_.push_back(std::move(hook)); }
  void AddAfterDelete(Hook hook) { afterDelete_.push_back(std::move(hook)); }

  // Stored rows in order, and the deleted rows kept for change packets.
  const std::vector<Row>& Rows() const { return rows_; }
  const std::vector<Row>& DeletedRows() const { return deleted_; }
  // Forgets the change log: every row becomes unmodified and deleted rows are dropped.
  void AcceptChanges();

 protected:
  // Where a data set bound to storage writes the edited row (Get reads its new values,
  // OldValue the stored ones) and removes the current row; in memory there is nothing to do.
  virtual void StoreRow() {}
  virtual void RemoveRow() {}

 private:
  void CheckActive() const;
  void CheckBrowse() const;
  void RunHooks(const std::vector<Hook>& hooks);
  void CoerceLoaded(std::vector<Value>& values) const;
  std::vector<size_t> LocateFields(std::string_view fieldNames) const;

  std::vector<FieldDef> fields_;
  std::vector<size_t> storage_;  // StorageAlternative of each field
  std::vector<std::pair<std::string, std::string>> params_;
  std::vector<Row> rows_;
  std::vector<Row> deleted_;
  DataSetState state_ = DataSetState::Inactive;
  DataSetState postedState_ = DataSetState::Inactive;
  size_t pos_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  std::vector<Value> buffer_;
  size_t insertPos_ = 0;
  std::vector<Hook> beforePost_, afterPost_, beforeDelete_, afterDelete_;
};

}  // namespace radod::data

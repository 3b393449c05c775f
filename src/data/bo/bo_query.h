// The query of a business module until the query component is available: a statement with
// ":NAME" parameters run on the bound connection, its rows read into an in-memory data set
// with a cursor.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/bo/db_data_set.h"
#include "data/dataset/data_set.h"

namespace radod::data::bo {

class BoQuery : public TDBDataSet {
 public:
  BoQuery() = default;
  explicit BoQuery(std::string sql) : sql_(std::move(sql)) {}

  // Replacing the text closes the query and forgets the parameter values.
  void SetSQL(std::string sql);
  const std::string& SQL() const { return sql_; }
  // Parameter values by name (letter case ignored), used by the next Open.
  BoQuery& SetParam(std::string_view name, Value value);
  // The module's declared fields: the result then has exactly these fields, in this order and
  // with these names, types and sizes, each filled from the column of its name (letter case
  // ignored; a missing column raises ecFieldNotFound). Without declared fields the result has
  // one field per column.
  void DeclareFields(std::vector<FieldDef> fields);

  // Runs the statement on the bound connection and reads every row; the cursor stands on the
  // first row. Database errors pass through.
  void Open();
  void Close() override { rows_.Close(); }
  bool Active() const { return rows_.Active(); }
  bool IsEmpty() const { return rows_.IsEmpty(); }
  bool Eof() const { return rows_.Eof(); }
  void Next() { rows_.Next(); }

  // The rows read, with fields named after the columns (a repeated name gets "_1", "_2").
  DataSet& Rows() { return rows_; }
  const DataSet& Rows() const { return rows_; }
  // A field of the current row by name; ecFieldNotFound when the result has no such column.
  const Value& FieldValue(std::string_view name) const { return rows_.Get(name); }

 private:
  std::string sql_;
  std::vector<std::pair<std::string, Value>> params_;
  std::vector<FieldDef> declared_;
  DataSet rows_;
};

}  // namespace radod::data::bo

// Key-addressed tables over the one in-memory data set: the rows of one database table that
// the current filter selects, in the order of the index fields (completed with the key so the
// order is total); posts and deletes write that one row by key with bound values.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/dataset/data_set.h"
#include "data/db/connection.h"
#include "data/query/field_adaptation.h"
#include "data/query/filter_expr.h"

namespace radod::data::query {

enum class ChangeKind { Insert, Update, Delete };

// The row a post or delete wrote, for the hooks (the action log reads it): valid from the
// write on, through the after-post and after-delete hooks, until the next write.
struct RowChange {
  ChangeKind kind = ChangeKind::Update;
  std::string tableName;
  std::vector<std::string> keyFields;
  // The key that addressed the row: the key before the change (update, delete) or the new
  // row's key (insert).
  std::vector<Value> keyValues;
  std::vector<Value> oldValues;    // by field index; empty for an insert
  std::vector<Value> newValues;    // by field index; empty for a delete
  std::vector<int> changedFields;  // fields an update changed, or an insert set
};

class TDMTable : public DataSet {
 public:
  explicit TDMTable(db::Connection* connection = nullptr, std::string name = {});
  virtual ~TDMTable() = default;
  TDMTable(const TDMTable&) = delete;
  TDMTable& operator=(const TDMTable&) = delete;

  const std::string& Name() const { return name_; }
  // Binds the table to another connection (a pool item's); closes it first.
  void SetConnection(db::Connection* connection);
  db::Connection* GetConnection() const { return connection_; }
  // The driver name of the connection, read each time the table opens.
  const std::string& DriverName() const { return driverName_; }

  // Stored in upper case; opening drops a ".DB" suffix and all after it.
  void SetTableName(std::string_view name);
  const std::string& TableName() const { return tableName_; }

  // Order and lookup fields separated by ";"; on an open table completed with the key fields
  // and the rows re-read in the new order. Setting it clears IndexName.
  void SetIndexFieldNames(std::string_view names);
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  // A database index whose fields give the order; setting it clears IndexFieldNames.
  void SetIndexName(std::string_view name);
  const std::string& IndexName() const { return indexName_; }

  // Fields of the first unique index the database reports, ";"-separated; computed on first
  // need, forgotten when the table closes.
  const std::string& KeyFields();

  // The filter as text (the filter language of the database layer, see filter_expr.h) and
  // whether it is applied. Changing either re-reads an open table.
  void SetFilter(std::string_view text);
  const std::string& Filter() const { return filterText_; }
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }
  // Text compared without regard to letter case.
  void SetFilterCaseInsensitive(bool on);
  bool FilterCaseInsensitive() const { return filterCaseInsensitive_; }

  // Declared fields (the module's field definitions); they adapt to the columns on open.
  void SetFields(std::vector<FieldDef> fields);
  void AddField(FieldDef def);
  // The table's columns as the database reports them (read on first need).
  const std::vector<FieldDef>& TableColumns();

  void Open();
  void Close();
  // Reads the rows of the current filter again. A pending edit or insert is posted first when
  // it changed a value, else cancelled (so do lookups and filter changes).
  void Refresh();

  // The filter text over the index fields for the start and end values (a shorter list leaves
  // the later fields open); see the range rules in the implementation.
  std::string SQLSetRange(const std::vector<Value>& start, const std::vector<Value>& end);
  // Filters the open table on the index fields equal to the values; true when a row is found.
  bool FindKeyRange(const std::vector<Value>& values);
  void SetKeyRange(const std::vector<Value>& start, const std::vector<Value>& end);

  // Hooks that run before the row is written to the database (the data set's own before
  // hooks run after the write); after-post and after-delete hooks run after it as usual.
  void AddBeforePost(Hook hook) { beforePost_.push_back(std::move(hook)); }
  void AddBeforeDelete(Hook hook) { beforeDelete_.push_back(std::move(hook)); }
  const RowChange& LastChange() const { return lastChange_; }

 protected:
  db::Connection& Connection() const;
  virtual AdaptOptions Adaptation() const { return {}; }
  // Fills the rows at the end of every open: the rows of the filter (a TFilter shows none).
  virtual void OpenRows() { LoadRows(); }
  // Sets the filter from already built conditions (text for display, node for the query).
  void SetBuiltFilter(std::string text, std::optional<FilterNode> node, bool caseInsensitive,
                      bool filtered);
  // The definition of a field by name: the data set's field, else the table's column.
  const FieldDef* FindFieldDef(std::string_view name);
  std::vector<std::string> KeyFieldList();
  void LoadRows();

 private:
  std::vector<std::string> IndexFields() const;
  void CompleteIndex();
  void CheckBrowseMode();
  // The table name without a ".DB" suffix and all after it.
  std::string SqlTableName() const;
  std::pair<std::string, FilterNode> BuildRange(const std::vector<Value>& start,
                                                const std::vector<Value>& end);
  void BeforePost();
  void BeforeDelete();
  void WriteInsert();
  void WriteUpdate();
  std::string KeyWhere(const std::vector<Value>& keyValues, std::vector<Value>& params);
  void CheckRowsWritten(int64_t rows) const;

  db::Connection* connection_;
  std::string name_;
  std::string driverName_;
  std::string tableName_;
  std::string indexFieldNames_;
  std::string indexName_;
  std::optional<std::string> keyFields_;
  std::vector<FieldDef> declared_;
  std::optional<std::vector<FieldDef>> columns_;
  std::vector<int> columnOfField_;
  std::string filterText_;
  std::optional<FilterNode> filterNode_;
  bool filtered_ = false;
  bool filterCaseInsensitive_ = false;
  std::vector<Hook> beforePost_, beforeDelete_;
  RowChange lastChange_;
};

}  // namespace radod::data::query

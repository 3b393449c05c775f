// Parameterised queries over the one in-memory data set: TUniQuery runs its statement on a
// database connection and loads the result into its rows (join rewriting on an Oracle
// dialect, NoConvert); TDMQuery adds DriverName, field adaptation with the column's letter
// case and the record snapshot cache; TFQuery a caption.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/dataset/data_set.h"
#include "data/db/connection.h"
#include "data/query/field_adaptation.h"

namespace radod::data::query {

class TUniQuery : public DataSet {
 public:
  // A query on the connection (bound later with SetConnection when null). The name shows in
  // messages.
  explicit TUniQuery(db::Connection* connection = nullptr, std::string name = {});
  virtual ~TUniQuery() = default;
  TUniQuery(const TUniQuery&) = delete;
  TUniQuery& operator=(const TUniQuery&) = delete;

  const std::string& Name() const { return name_; }
  // Binds the query to another connection (a pool item's); closes it first.
  void SetConnection(db::Connection* connection);
  db::Connection* GetConnection() const { return connection_; }

  // The statement; lines added with AddSQL are separated by line feeds. Parameter values
  // survive a change of the text for the names that remain.
  void SetSQL(std::string_view text);
  void AddSQL(std::string_view line);
  const std::string& SQL() const { return sql_; }

  // True: the statement runs exactly as written, even on a dialect that rewrites joins.
  bool NoConvert() const { return noConvert_; }
  void SetNoConvert(bool value) { noConvert_ = value; }
  // The statement as it is sent to the database layer.
  std::string TextToRun() const;

  // Parameters of the statement (upper-case names, first occurrence first). Setting an
  // unknown name raises ecDbUnknownParam; running with an unset one ecDbParamNotSet.
  const std::vector<std::string>& ParamNames() const { return paramNames_; }
  TUniQuery& SetParam(std::string_view name, Value value);
  const Value& ParamValue(std::string_view name) const;

  // Declared fields (the module's field definitions); they adapt to the columns on open.
  void SetFields(std::vector<FieldDef> fields);
  void AddField(FieldDef def);

  // Runs the statement and loads all its rows; the cursor stands on the first row. Does
  // nothing on an open query.
  void Open();
  void Close();
  // Runs the statement again (closed or open) and reloads the rows.
  void Refresh();
  // Runs a statement without rows; answers the number of rows it changed.
  int64_t ExecSQL();

 protected:
  db::Connection& Connection() const;
  virtual AdaptOptions Adaptation() const { return {}; }
  // Runs when the query starts to open, before the statement runs.
  virtual void BeforeOpen() {}
  // Runs before the query's rows are dropped or reloaded.
  virtual void OnDataEvent() {}

 private:
  size_t ParamIndex(std::string_view name) const;
  void BindParams(db::Query& query) const;

  db::Connection* connection_;
  std::string name_;
  std::string sql_;
  bool noConvert_ = false;
  std::vector<std::string> paramNames_;
  std::vector<Value> paramValues_;
  std::vector<bool> paramSet_;
  std::vector<FieldDef> declared_;
};

class TDMQuery : public TUniQuery {
 public:
  using TUniQuery::TUniQuery;

  // The driver name of the query's connection, read each time the query opens.
  const std::string& DriverName() const { return driverName_; }

  // Record snapshot cache: a copy of the current record under a key, read back in place of the
  // current record until the next data event (scrolling, refreshing, closing).
  void CacheRecord(const std::string& key);
  bool UseCachedRecord(const std::string& key);
  void StopUsingCache() { inUse_ = nullptr; }
  void DropCache();
  bool UsingCache() const { return inUse_ != nullptr; }
  // Each value's text followed by ".U," when upper case leaves it unchanged, else ".L,".
  static std::string CacheKey(const std::vector<Value>& values);

  // Reads see the snapshot in use; writes fail while one is in use.
  const Value& Get(int index) const;
  const Value& Get(std::string_view name) const { return Get(FieldIndex(name)); }
  void Set(int index, Value value);
  void Set(std::string_view name, Value value) { Set(FieldIndex(name), std::move(value)); }
  void Edit();
  void Append();
  void Insert();

  // Scrolling is a data event.
  void First();
  void Last();
  void Next();
  void Prior();
  void MoveTo(size_t index);
  bool Locate(std::string_view fieldNames, const std::vector<Value>& values,
              LocateOptions options = {});

 protected:
  AdaptOptions Adaptation() const override;
  void BeforeOpen() override;
  void OnDataEvent() override;

 private:
  void CheckNotCached() const;

  std::string driverName_;
  std::map<std::string, std::vector<Value>> cache_;
  const std::vector<Value>* inUse_ = nullptr;
};

class TFQuery : public TDMQuery {
 public:
  using TDMQuery::TDMQuery;
  // Stored with the definition only.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }

 private:
  std::string caption_;
};

// Behaves as TFQuery.
using TQueryDM = TFQuery;

}  // namespace radod::data::query

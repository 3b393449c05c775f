// Queries: statement text and parameters, running on the bound connection, loading the rows
// into the data set, and the snapshot cache of TDMQuery.
#include "data/query/uni_query.h"

#include <algorithm>

#include "common/errors.h"
#include "common/text.h"
#include "data/db/sql_lexer.h"
#include "data/query/join_rewrite.h"
#include "data/query/sql_text.h"

namespace radod::data::query {
namespace {

std::vector<std::string> ParamNamesOf(std::string_view sql) {
  std::vector<std::string> names;
  for (const db::Token& t : db::Tokenize(sql)) {
    if (t.kind != db::TokenKind::Param) continue;
    // The token's first character is dropped and the name upper-cased; a repeat such as :id after
    // :ID is listed once, in first-seen order.
    std::string name = ToUpperAscii(std::string_view(t.text).substr(1));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

FieldDef ColumnDef(const db::ColumnInfo& c) {
  FieldDef def;
  def.name = c.name;
  def.type = c.type;
  def.size = c.size;
  def.scale = c.scale;
  return def;
}

}  // namespace

TUniQuery::TUniQuery(db::Connection* connection, std::string name)
    : connection_(connection), name_(std::move(name)) {}

void TUniQuery::SetConnection(db::Connection* connection) {
  Close();
  connection_ = connection;
}

db::Connection& TUniQuery::Connection() const {
  if (!connection_) throw RadodError(ec::NoConnection, {name_});
  return *connection_;
}

void TUniQuery::SetSQL(std::string_view text) {
  Close();
  // Values carry over by name: with old parameters A and B set and new text naming B and C, B
  // keeps its value and set flag while C starts unset.
  std::vector<std::string> names = ParamNamesOf(text);
  std::vector<Value> values(names.size());
  std::vector<bool> set(names.size(), false);
  for (size_t i = 0; i < names.size(); ++i) {
    const auto old = std::find(paramNames_.begin(), paramNames_.end(), names[i]);
    if (old == paramNames_.end()) continue;
    const size_t k = static_cast<size_t>(old - paramNames_.begin());
    values[i] = std::move(paramValues_[k]);
    set[i] = paramSet_[k];
  }
  sql_ = std::string(text);
  paramNames_ = std::move(names);
  paramValues_ = std::move(values);
  paramSet_ = std::move(set);
}

void TUniQuery::AddSQL(std::string_view line) {
  std::string text = sql_;
  if (!text.empty()) text += '\n';
  text += line;
  SetSQL(text);
}

std::string TUniQuery::TextToRun() const {
  // Without a connection the text is never rewritten.
  return query::TextToRun(sql_, connection_ && JoinRewriteApplies(*connection_), noConvert_);
}

size_t TUniQuery::ParamIndex(std::string_view name) const {
  // Lookup is case-insensitive because names are stored upper-cased; an unknown name throws
  // instead of being added.
  const std::string upper = ToUpperAscii(name);
  const auto it = std::find(paramNames_.begin(), paramNames_.end(), upper);
  if (it == paramNames_.end()) throw RadodError(ec::DbUnknownParam, {name});
  return static_cast<size_t>(it - paramNames_.begin());
}

TUniQuery& TUniQuery::SetParam(std::string_view name, Value value) {
  const size_t i = ParamIndex(name);
  paramValues_[i] = std::move(value);
  paramSet_[i] = true;
  return *this;
}

const Value& TUniQuery::ParamValue(std::string_view name) const {
  return paramValues_[ParamIndex(name)];
}

void TUniQuery::BindParams(db::Query& query) const {
  for (size_t i = 0; i < paramNames_.size(); ++i)
    if (paramSet_[i] && query.HasParam(paramNames_[i])) query.Set(paramNames_[i], paramValues_[i]);
}

void TUniQuery::SetFields(std::vector<FieldDef> fields) {
  DataSet::SetFields(fields);
  declared_ = std::move(fields);
}

void TUniQuery::AddField(FieldDef def) {
  DataSet::AddField(def);
  declared_.push_back(std::move(def));
}

void TUniQuery::Open() {
  if (Active()) return;
  // BeforeOpen runs first; TDMQuery records the driver name there, which its Adaptation reads a
  // few lines below.
  BeforeOpen();
  db::Query query(Connection(), TextToRun());
  BindParams(query);
  query.Open();
  std::vector<FieldDef> columns;
  columns.reserve(query.Columns().size());
  for (const db::ColumnInfo& c : query.Columns()) columns.push_back(ColumnDef(c));
  // Declared fields are matched with the result's columns; columnOfField gives, for each adapted
  // field, the column it reads, or -1 to leave the Value empty.
  const AdaptedFields adapted = AdaptFields(declared_, columns, Adaptation());
  DataSet::SetFields(adapted.fields);
  DataSet::Open();
  while (query.Next()) {
    std::vector<Value> row(adapted.fields.size());
    for (size_t f = 0; f < row.size(); ++f)
      if (adapted.columnOfField[f] >= 0)
        row[f] = query.Get(static_cast<size_t>(adapted.columnOfField[f]));
    LoadRow(std::move(row));
  }
}

void TUniQuery::Close() {
  if (!Active()) return;
  // The data event fires only for an open set, before its rows go.
  OnDataEvent();
  DataSet::Close();
}

void TUniQuery::Refresh() {
  Close();
  Open();
}

int64_t TUniQuery::ExecSQL() {
  // Any open result is closed before the statement runs; the returned number is what Execute
  // reports.
  Close();
  db::Query query(Connection(), TextToRun());
  BindParams(query);
  return query.Execute();
}

// --- TDMQuery -----------------------------------------------------------------------------

AdaptOptions TDMQuery::Adaptation() const {
  // Only the MSSQL driver name turns on re-casing; hidden columns are never added.
  return {.reCase = driverName_ == db::kDriverMssql, .addHiddenColumns = false};
}

void TDMQuery::BeforeOpen() { driverName_ = Connection().DriverName(); }

void TDMQuery::OnDataEvent() { StopUsingCache(); }

void TDMQuery::CacheRecord(const std::string& key) {
  // Refusing while a snapshot is in use keeps cache_ unchanged while inUse_ points into it.
  if (inUse_) throw RadodError(ec::CacheCachedRecord);
  if (!Active()) throw RadodError(ec::CacheNotOpened);
  std::vector<Value> snapshot;
  snapshot.reserve(static_cast<size_t>(FieldCount()));
  for (int i = 0; i < FieldCount(); ++i) snapshot.push_back(DataSet::Get(i));
  // The current record's values are copied; a key already cached gets the new snapshot.
  cache_.insert_or_assign(key, std::move(snapshot));
}

bool TDMQuery::UseCachedRecord(const std::string& key) {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return false;
  inUse_ = &it->second;
  return true;
}

void TDMQuery::DropCache() {
  inUse_ = nullptr;
  cache_.clear();
}

std::string TDMQuery::CacheKey(const std::vector<Value>& values) {
  std::string key;
  for (const Value& v : values) {
    const std::string text = v.AsString();
    key += text;
    // Each value's text is followed by .U, when upper-casing leaves it unchanged, else by .L,. For
    // example, values "ab" and "CD" give "ab.L,CD.U,", and digits or empty text count as U.
    key += UpperText(text) == text ? ".U," : ".L,";
  }
  return key;
}

const Value& TDMQuery::Get(int index) const {
  // A snapshot in use answers only the indexes it holds; others, negative ones included, go to the
  // data set.
  if (inUse_ && index >= 0 && static_cast<size_t>(index) < inUse_->size())
    return (*inUse_)[static_cast<size_t>(index)];
  return DataSet::Get(index);
}

void TDMQuery::CheckNotCached() const {
  // Edits, appends and inserts are refused while a snapshot is served, since changes would go to
  // the data set while reads come from the snapshot.
  if (inUse_) throw RadodError(ec::CacheUpdatesNotSupported);
}

void TDMQuery::Set(int index, Value value) {
  CheckNotCached();
  DataSet::Set(index, std::move(value));
}

void TDMQuery::Edit() {
  CheckNotCached();
  DataSet::Edit();
}

void TDMQuery::Append() {
  CheckNotCached();
  DataSet::Append();
}

void TDMQuery::Insert() {
  CheckNotCached();
  DataSet::Insert();
}

void TDMQuery::First() {
  // Every move stops serving the snapshot before the cursor changes, so reads follow the new
  // record.
  StopUsingCache();
  DataSet::First();
}

void TDMQuery::Last() {
  StopUsingCache();
  DataSet::Last();
}

void TDMQuery::Next() {
  StopUsingCache();
  DataSet::Next();
}

void TDMQuery::Prior() {
  StopUsingCache();
  DataSet::Prior();
}

void TDMQuery::MoveTo(size_t index) {
  StopUsingCache();
  DataSet::MoveTo(index);
}

bool TDMQuery::Locate(std::string_view fieldNames, const std::vector<Value>& values,
                      LocateOptions options) {
  StopUsingCache();
  return DataSet::Locate(fieldNames, values, options);
}

}  // namespace radod::data::query

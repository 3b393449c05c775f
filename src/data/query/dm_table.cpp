// Key-addressed tables: opening with field adaptation and index completion, reading the rows
// of the filter, key ranges, and writing posted and deleted rows by key.
#include "data/query/dm_table.h"

#include "common/errors.h"
#include "common/text.h"
#include "data/db/dialect.h"
#include "data/query/sql_text.h"
#include "data/query/table_catalog.h"

namespace radod::data::query {
namespace {

// Splits on ';', trims each name and drops empty ones: " A; ;B" gives {"A", "B"}, and an empty
// text gives none.
std::vector<std::string> SplitNames(std::string_view names) {
  std::vector<std::string> out;
  while (!names.empty()) {
    const size_t semi = names.find(';');
    const std::string_view name = Trim(names.substr(0, semi));
    if (!name.empty()) out.emplace_back(name);
    if (semi == std::string_view::npos) break;
    names.remove_prefix(semi + 1);
  }
  return out;
}

// Joins with a bare ';', the form SplitNames reads back: {"A", "B"} gives "A;B".
std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += ';';
    out += n;
  }
  return out;
}

}  // namespace

TDMTable::TDMTable(db::Connection* connection, std::string name)
    : connection_(connection), name_(std::move(name)) {
  // These handlers make every post and delete of the data set write to the database through
  // BeforePost and BeforeDelete.
  DataSet::AddBeforePost([this](DataSet&) { BeforePost(); });
  DataSet::AddBeforeDelete([this](DataSet&) { BeforeDelete(); });
}

// Closes first so no rows of the old connection remain, and drops the cached columns so they are
// read again from the new one.
void TDMTable::SetConnection(db::Connection* connection) {
  Close();
  connection_ = connection;
  columns_.reset();
}

std::string TDMTable::SqlTableName() const {
  // Cuts the text from the first ".DB" on: "KTC.DB" gives "KTC", and a name without it stays
  // whole.
  return tableName_.substr(0, tableName_.find(".DB"));
}

db::Connection& TDMTable::Connection() const {
  // All database work goes through here, so a table with no connection raises NoConnection naming
  // name_.
  if (!connection_) throw RadodError(ec::NoConnection, {name_});
  return *connection_;
}

void TDMTable::SetTableName(std::string_view name) {
  Close();
  // Stored trimmed and upper-cased; the column cache is dropped because it described the previous
  // table.
  tableName_ = ToUpperAscii(Trim(name));
  columns_.reset();
}

void TDMTable::SetIndexFieldNames(std::string_view names) {
  // Field names and index name exclude each other; while closed they are only stored, and Open
  // completes them.
  indexFieldNames_ = std::string(names);
  indexName_.clear();
  if (!Active()) return;
  CompleteIndex();
  Refresh();
}

void TDMTable::SetIndexName(std::string_view name) {
  indexName_ = std::string(name);
  indexFieldNames_.clear();
  if (!Active()) return;
  CompleteIndex();
  Refresh();
}

const std::vector<FieldDef>& TDMTable::TableColumns() {
  // Read once and cached until the table name or connection changes.
  if (!columns_) columns_ = ReadTableColumns(Connection(), SqlTableName());
  return *columns_;
}

std::vector<std::string> TDMTable::KeyFieldList() { return SplitNames(KeyFields()); }

const std::string& TDMTable::KeyFields() {
  // Read once per open and kept ';'-joined; Close drops it.
  if (!keyFields_) keyFields_ = JoinNames(ReadUniqueKey(Connection(), SqlTableName()));
  return *keyFields_;
}

const FieldDef* TDMTable::FindFieldDef(std::string_view name) {
  // Data set fields win, then the table columns are searched case-insensitively; the pointer lasts
  // only until Fields() or the column cache change.
  const int i = FindField(name);
  if (i >= 0) return &Fields()[static_cast<size_t>(i)];
  for (const FieldDef& c : TableColumns())
    if (IEquals(c.name, name)) return &c;
  return nullptr;
}

void TDMTable::SetFields(std::vector<FieldDef> fields) {
  // The base gets a copy while declared_ keeps the list as declared, since Open replaces the base
  // fields with adapted ones on every open.
  DataSet::SetFields(fields);
  declared_ = std::move(fields);
}

void TDMTable::AddField(FieldDef def) {
  DataSet::AddField(def);
  declared_.push_back(std::move(def));
}

void TDMTable::SetFilter(std::string_view text) {
  std::optional<FilterNode> node;
  // Blank text gives no node, so all rows are read; if ParseFilterText raises, nothing has been
  // stored yet.
  if (!Trim(text).empty()) node = ParseFilterText(text);
  // The case flag and the filtered switch keep their current values.
  SetBuiltFilter(std::string(text), std::move(node), filterCaseInsensitive_, filtered_);
}

void TDMTable::SetFiltered(bool on) {
  if (on == filtered_) return;
  filtered_ = on;
  Refresh();
}

void TDMTable::SetFilterCaseInsensitive(bool on) {
  if (on == filterCaseInsensitive_) return;
  filterCaseInsensitive_ = on;
  // Case only matters to an active filter, so an unfiltered table is not reloaded.
  if (filtered_) Refresh();
}

void TDMTable::SetBuiltFilter(std::string text, std::optional<FilterNode> node,
                              bool caseInsensitive, bool filtered) {
  filterText_ = std::move(text);
  filterNode_ = std::move(node);
  filterCaseInsensitive_ = caseInsensitive;
  filtered_ = filtered;
  Refresh();
}

void TDMTable::Open() {
  // The columns must be read before the fields are adapted, and the base opened before
  // CompleteIndex and the row load; tableName_ loses its ".DB" suffix here.
  if (Active()) return;
  driverName_ = Connection().DriverName();
  tableName_ = SqlTableName();
  columns_ = ReadTableColumns(Connection(), tableName_);
  const AdaptedFields adapted = AdaptFields(declared_, *columns_, Adaptation());
  DataSet::SetFields(adapted.fields);
  columnOfField_ = adapted.columnOfField;
  DataSet::Open();
  CompleteIndex();
  OpenRows();
}

void TDMTable::Close() {
  if (!Active()) return;
  DataSet::Close();
  // Dropping keyFields_ makes the next Open read the unique key again.
  keyFields_.reset();
}

void TDMTable::Refresh() {
  if (!Active()) return;
  // A pending edit or insert is posted or cancelled first, because LoadRows replaces the rows.
  CheckBrowseMode();
  LoadRows();
}

void TDMTable::CheckBrowseMode() {
  if (State() != DataSetState::Edit && State() != DataSetState::Insert) return;
  bool changed = false;
  // In Insert any non-null field counts as a change, in Edit any field differing from its old
  // value; the first change ends the loop.
  for (int i = 0; i < FieldCount() && !changed; ++i)
    changed = State() == DataSetState::Insert ? !Get(i).IsNull() : !(Get(i) == OldValue(i));
  if (changed)
    Post();
  else
    Cancel();
}

// Appends each key field the order does not name yet, compared case-insensitively, so the order is
// unique: field names "NAME" with key "ID" become "NAME;ID".
void TDMTable::CompleteIndex() {
  std::vector<std::string> fields;
  if (!indexName_.empty()) {
    fields = ReadIndexFields(Connection(), tableName_, indexName_);
    // An index name for which the database returns no fields raises DbUnknownField.
    if (fields.empty()) throw RadodError(ec::DbUnknownField, {indexName_});
  } else {
    fields = SplitNames(indexFieldNames_);
  }
  for (const std::string& key : KeyFieldList()) {
    bool named = false;
    for (const std::string& f : fields) named = named || IEquals(f, key);
    if (!named) fields.push_back(key);
  }
  // The completed list is kept only for field names; with an index name LoadRows reads the index
  // fields again.
  if (indexName_.empty()) indexFieldNames_ = JoinNames(fields);
}

std::vector<std::string> TDMTable::IndexFields() const { return SplitNames(indexFieldNames_); }

void TDMTable::LoadRows() {
  const std::vector<FieldDef>& columns = *columns_;
  std::string sql = "SELECT * FROM " + std::string(CheckedSqlName(tableName_));
  CompiledFilter where;
  if (filtered_ && filterNode_) {
    // A filter that can match nothing empties the data set without running a query.
    if (filterNode_->kind == FilterNode::Kind::NoRows) {
      DataSet::Close();
      DataSet::Open();
      return;
    }
    where = CompileFilter(*filterNode_, columns, filterCaseInsensitive_);
    // The compiled text refers to its values as F1, F2 and so on, bound below in that order.
    sql += " WHERE " + where.where;
  }
  // Each order name is matched to a table column case-insensitively and written in the column's
  // own spelling; a name with no column raises FieldNotFound.
  std::vector<std::string> order =
      indexName_.empty() ? IndexFields() : ReadIndexFields(Connection(), tableName_, indexName_);
  for (size_t i = 0; i < order.size(); ++i) {
    const FieldDef* column = nullptr;
    for (const FieldDef& c : columns)
      if (IEquals(c.name, order[i])) column = &c;
    if (!column) throw RadodError(ec::FieldNotFound, {order[i]});
    sql += (i == 0 ? " ORDER BY " : ", ") + column->name;
  }
  db::Query query(Connection(), sql);
  for (size_t i = 0; i < where.values.size(); ++i)
    query.Set("F" + std::to_string(i + 1), std::move(where.values[i]));
  // The query opens before the data set is emptied, so a failing query leaves the previous rows in
  // place.
  query.Open();
  DataSet::Close();
  DataSet::Open();
  const size_t fieldCount = columnOfField_.size();
  while (query.Next()) {
    std::vector<Value> row(fieldCount);
    // A field with no table column (negative entry) keeps a default Value in the row.
    for (size_t f = 0; f < fieldCount; ++f)
      if (columnOfField_[f] >= 0) row[f] = query.Get(static_cast<size_t>(columnOfField_[f]));
    LoadRow(std::move(row));
  }
}

// Range rules: for index field i with start value s and end value e (unassigned past the end
// of a list): nothing when both are unassigned; "F = s" when both are assigned and equal;
// otherwise "F >= s", " AND " when both, "F <= e". Values are written by the field's type:
// NULL, quoted text (an empty text as the sort-last character), numbers as plain decimals,
// dates 'dd.mm.yyyy', times 'hh:nn:ss', date-times 'dd.mm.yyyy hh:nn:ss'. The text is what the
// filter shows; the conditions run with the values bound.
std::pair<std::string, FilterNode> TDMTable::BuildRange(const std::vector<Value>& start,
                                                        const std::vector<Value>& end) {
  // Bounds match index fields by position: with fields A;B, start {5, "x"} and end {5} give "A = 5
  // AND B >= 'x'".
  const std::vector<std::string> fields = IndexFields();
  std::string text;
  std::vector<FilterNode> nodes;
  for (size_t i = 0; i < fields.size(); ++i) {
    const bool hasStart = i < start.size(), hasEnd = i < end.size();
    // A field past both lists adds no condition.
    if (!hasStart && !hasEnd) continue;
    const FieldDef* def = FindFieldDef(fields[i]);
    if (!def) throw RadodError(ec::FieldNotFound, {fields[i]});
    const FieldType type = def->type;
    const bool isText = type == FieldType::String;
    if (!isText && !IsNumericType(type) && type != FieldType::Date && type != FieldType::Time &&
        type != FieldType::DateTime)
      throw RadodError(ec::SQLSetRangeUnknownType, {FieldTypeName(type), name_, tableName_});
    auto prepare = [&](const Value& raw) {
      // An empty text bound becomes the sort-last character, so an empty end bound takes in every
      // text.
      Value v = raw.IsNull() ? Value() : CoerceToField(*def, raw);
      if (isText && v.Is<std::string>() && v.Get<std::string>().empty())
        v = Value(std::string(db::kSortLastChar));
      return v;
    };
    auto literal = [&](const Value& v) -> std::string {
      if (v.IsNull()) return "NULL";
      if (isText) return QuotedStr(v.Get<std::string>());
      if (IsNumericType(type)) return v.AsString();
      return "'" + DateLiteralText(type, v.Get<DateTime>()) + "'";
    };
    const Value s = hasStart ? prepare(start[i]) : Value();
    const Value e = hasEnd ? prepare(end[i]) : Value();
    std::string part;
    // Equal bounds give one equality, which is what FindKeyRange uses.
    if (hasStart && hasEnd && s == e) {
      part = def->name + " = " + literal(s);
      nodes.push_back(FilterNode::Of({def->name, CompareOp::Eq, s, false}));
    } else {
      if (hasStart) {
        part = def->name + " >= " + literal(s);
        nodes.push_back(FilterNode::Of({def->name, CompareOp::Ge, s, false}));
      }
      if (hasStart && hasEnd) part += " AND ";
      if (hasEnd) {
        part += def->name + " <= " + literal(e);
        nodes.push_back(FilterNode::Of({def->name, CompareOp::Le, e, false}));
      }
    }
    if (!text.empty()) text += " AND ";
    text += part;
  }
  // The text and the node list hold the same conditions, so the shown filter and the bound one
  // agree.
  return {text, FilterNode::Join(FilterNode::Kind::And, std::move(nodes))};
}

std::string TDMTable::SQLSetRange(const std::vector<Value>& start, const std::vector<Value>& end) {
  // Only the text is returned; the table's filter stays as it was.
  return BuildRange(start, end).first;
}

void TDMTable::SetKeyRange(const std::vector<Value>& start, const std::vector<Value>& end) {
  // The table must be open; the range replaces any filter, matches case-sensitively and is
  // switched on at once.
  if (!Active()) throw RadodError(ec::DataSetClosed);
  auto [text, node] = BuildRange(start, end);
  SetBuiltFilter(std::move(text), std::move(node), false, true);
}

bool TDMTable::FindKeyRange(const std::vector<Value>& values) {
  // Equal start and end give an equality per given value; the range stays set afterwards, and the
  // result tells whether any row matched.
  SetKeyRange(values, values);
  return !IsEmpty();
}

// --- Writing by key -----------------------------------------------------------------------

void TDMTable::BeforePost() {
  // Caller hooks run first, so they can still fill fields before the required check.
  for (const Hook& hook : beforePost_) hook(*this);
  for (int i = 0; i < FieldCount(); ++i)
    if (Fields()[static_cast<size_t>(i)].required && Get(i).IsNull())
      throw RadodError(ec::FieldRequired, {Fields()[static_cast<size_t>(i)].name});
  // Insert adds a row; any other state updates the row found by its old key.
  if (State() == DataSetState::Insert)
    WriteInsert();
  else
    WriteUpdate();
}

void TDMTable::WriteInsert() {
  RowChange change;
  change.kind = ChangeKind::Insert;
  change.tableName = tableName_;
  std::string columns, values;
  std::vector<Value> params;
  for (int i = 0; i < FieldCount(); ++i) {
    change.newValues.push_back(Get(i));
    // Fields without a table column and null fields are left out of the column list, so the
    // database fills those columns itself.
    if (columnOfField_[static_cast<size_t>(i)] < 0 || Get(i).IsNull()) continue;
    change.changedFields.push_back(i);
    params.push_back(Get(i));
    if (!columns.empty()) columns += ", ", values += ", ";
    columns += Fields()[static_cast<size_t>(i)].name;
    // Parameters are V1, V2 and so on, in the order of the listed columns.
    values += ":V" + std::to_string(params.size());
  }
  change.keyFields = KeyFieldList();
  // Key values come from the new row and are recorded in lastChange_ before the statement runs.
  for (const std::string& key : change.keyFields) change.keyValues.push_back(Get(key));
  lastChange_ = std::move(change);
  const std::string table(CheckedSqlName(tableName_));
  // With no value to write the row is inserted with DEFAULT VALUES.
  const std::string sql =
      columns.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                      : "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")";
  db::Query query(Connection(), sql);
  for (size_t i = 0; i < params.size(); ++i)
    query.Set("V" + std::to_string(i + 1), std::move(params[i]));
  query.Execute();
}

std::string TDMTable::KeyWhere(const std::vector<Value>& keyValues, std::vector<Value>& params) {
  // The key fields come from lastChange_, so callers record the change before building the
  // condition.
  const std::vector<std::string>& keys = lastChange_.keyFields;
  if (keys.empty()) throw RadodError(ec::TableNoKey, {tableName_});
  std::string where;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) where += " AND ";
    where += Fields()[static_cast<size_t>(FieldIndex(keys[k]))].name;
    // A null key part is written as IS NULL, since "= NULL" matches no row in SQL.
    if (keyValues[k].IsNull()) {
      where += " IS NULL";
    } else {
      // Numbering continues after the parameters already in params: after two SET values the first
      // key part is :K3.
      params.push_back(keyValues[k]);
      where += " = :K" + std::to_string(params.size());
    }
  }
  return where;
}

void TDMTable::CheckRowsWritten(int64_t rows) const {
  // Zero rows means no row has the recorded key any more; the error lists the key values joined by
  // ';', e.g. 7 and "AB" give "7;AB".
  if (rows > 0) return;
  std::string key;
  for (const Value& v : lastChange_.keyValues) key += (key.empty() ? "" : ";") + v.AsString();
  throw RadodError(ec::RowChangedByKey, {tableName_, key});
}

void TDMTable::WriteUpdate() {
  RowChange change;
  change.kind = ChangeKind::Update;
  change.tableName = tableName_;
  change.keyFields = KeyFieldList();
  for (int i = 0; i < FieldCount(); ++i) {
    change.oldValues.push_back(OldValue(i));
    change.newValues.push_back(Get(i));
    // Only fields with a table column whose value differs from the old one are written.
    if (columnOfField_[static_cast<size_t>(i)] >= 0 && !(Get(i) == OldValue(i)))
      change.changedFields.push_back(i);
  }
  // The key comes from the old values, so a row whose key field was edited is still found under
  // its original key.
  for (const std::string& key : change.keyFields)
    change.keyValues.push_back(OldValue(FieldIndex(key)));
  lastChange_ = std::move(change);
  // With nothing changed, lastChange_ is still recorded but no statement runs.
  if (lastChange_.changedFields.empty()) return;
  std::vector<Value> params;
  std::string set;
  for (int i : lastChange_.changedFields) {
    params.push_back(Get(i));
    if (!set.empty()) set += ", ";
    // SET and key parameters share the K prefix in one run: two changed fields and key ID give
    // "SET X = :K1, Y = :K2 WHERE ID = :K3".
    set += Fields()[static_cast<size_t>(i)].name + " = :K" + std::to_string(params.size());
  }
  const std::string where = KeyWhere(lastChange_.keyValues, params);
  db::Query query(Connection(), "UPDATE " + std::string(CheckedSqlName(tableName_)) + " SET " +
                                    set + " WHERE " + where);
  for (size_t i = 0; i < params.size(); ++i)
    query.Set("K" + std::to_string(i + 1), std::move(params[i]));
  CheckRowsWritten(query.Execute());
}

void TDMTable::BeforeDelete() {
  // Caller hooks run before the row's values are recorded.
  for (const Hook& hook : beforeDelete_) hook(*this);
  RowChange change;
  change.kind = ChangeKind::Delete;
  change.tableName = tableName_;
  change.keyFields = KeyFieldList();
  // The current values are recorded as old values, since this row is the one being removed.
  for (int i = 0; i < FieldCount(); ++i) change.oldValues.push_back(Get(i));
  for (const std::string& key : change.keyFields) change.keyValues.push_back(Get(key));
  lastChange_ = std::move(change);
  std::vector<Value> params;
  const std::string where = KeyWhere(lastChange_.keyValues, params);
  db::Query query(Connection(),
                  "DELETE FROM " + std::string(CheckedSqlName(tableName_)) + " WHERE " + where);
  for (size_t i = 0; i < params.size(); ++i)
    query.Set("K" + std::to_string(i + 1), std::move(params[i]));
  // A delete that removes no row raises RowChangedByKey, as an update does.
  CheckRowsWritten(query.Execute());
}

}  // namespace radod::data::query

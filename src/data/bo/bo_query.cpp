// Running a module query on its connection and reading the result into a data set.
#include "data/bo/bo_query.h"

#include "common/errors.h"
#include "common/text.h"

namespace radod::data::bo {
namespace {

// Repeated names are compared without regard to letter case against the fields built so far,
// trying suffixes _1, _2 and so on. For columns ID, id, ID the second becomes id_1. For the third,
// ID_1 clashes with id_1, so it becomes ID_2.
std::vector<FieldDef> FieldsOf(const std::vector<db::ColumnInfo>& columns) {
  std::vector<FieldDef> fields;
  fields.reserve(columns.size());
  for (const db::ColumnInfo& column : columns) {
    std::string name = column.name;
    for (int n = 1;; ++n) {
      bool taken = false;
      for (const FieldDef& f : fields) taken = taken || IEquals(f.name, name);
      if (!taken) break;
      name = column.name + "_" + std::to_string(n);
    }
    FieldDef def;
    def.name = std::move(name);
    def.type = column.type;
    def.size = column.size;
    def.scale = column.scale;
    fields.push_back(std::move(def));
  }
  return fields;
}

}  // namespace

void BoQuery::SetSQL(std::string sql) {
  // Closing first means no rows read under the old text stay active.
  Close();
  sql_ = std::move(sql);
  params_.clear();
}

BoQuery& BoQuery::SetParam(std::string_view name, Value value) {
  for (auto& [n, v] : params_) {
    if (IEquals(n, name)) {
      v = std::move(value);
      return *this;
    }
  }
  params_.emplace_back(std::string(name), std::move(value));
  return *this;
}

void BoQuery::DeclareFields(std::vector<FieldDef> fields) {
  Close();
  declared_ = std::move(fields);
}

void BoQuery::Open() {
  // Any earlier result is dropped before the statement runs. An error anywhere below therefore
  // leaves the rows closed.
  Close();
  db::Query query(Connection(), sql_);
  // Parameters must be set before query.Open so the statement runs with them.
  for (const auto& [name, value] : params_) query.Set(name, value);
  query.Open();
  // Column of each field of the result.
  std::vector<size_t> columns;
  if (declared_.empty()) {
    rows_.SetFields(FieldsOf(query.Columns()));
    for (size_t c = 0; c < query.Columns().size(); ++c) columns.push_back(c);
  } else {
    for (const FieldDef& f : declared_) {
      const auto column = query.FindColumn(f.name);
      // A missing declared column raises before any row is read.
      if (!column) throw RadodError(ec::FieldNotFound, {f.name});
      columns.push_back(*column);
    }
    rows_.SetFields(declared_);
  }
  rows_.Open();
  // A failure while fetching or loading rows closes the partly filled data set before the
  // exception is rethrown.
  try {
    while (query.Next()) {
      std::vector<Value> values;
      values.reserve(columns.size());
      for (const size_t c : columns) values.push_back(query.Get(c));
      rows_.LoadRow(std::move(values));
    }
  } catch (...) {
    rows_.Close();
    throw;
  }
  // An empty result leaves the data set open with no rows.
  rows_.First();
}

}  // namespace radod::data::bo

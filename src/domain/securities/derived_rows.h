// Rows of a query with derived (calculated) fields appended, and the packet of such rows: the
// business modules compute their lookup fields once per row while the rows are exported.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/dataset/data_set.h"
#include "data/query/uni_query.h"

namespace radod::domain {

// One stored row of a data set, read by field name; a field the data set lacks reads as null.
class SourceRow {
 public:
  SourceRow(const data::DataSet& dataSet, const data::Row& row) : dataSet_(dataSet), row_(row) {}
  const data::Value& operator[](std::string_view name) const;
  std::string Text(std::string_view name) const { return (*this)[name].AsString(); }
  int64_t Int(std::string_view name) const { return (*this)[name].AsInt(); }

 private:
  const data::DataSet& dataSet_;
  const data::Row& row_;
};

// Fills the values of the derived fields (one per field, all null at the start) of one row.
using DeriveRow = std::function<void(const SourceRow& row, std::vector<data::Value>& derived)>;

// The source's fields followed by the derived fields, and every row of the source with its
// derived values.
data::DataSet WithDerivedFields(const data::DataSet& source,
                                const std::vector<data::FieldDef>& derived,
                                const DeriveRow& derive);

// The data set as a packet; the empty text when it has no row.
std::string PacketOrEmpty(const data::DataSet& rows);

// Opens the query (parameters set), answers its rows with the derived fields as a packet (empty
// without rows) and closes it.
std::string ExportWithDerived(data::query::TUniQuery& query,
                              const std::vector<data::FieldDef>& derived, const DeriveRow& derive);

// Field definitions of derived fields.
data::FieldDef TextField(std::string name, int size);
data::FieldDef FloatField(std::string name);
data::FieldDef IntField(std::string name);
data::FieldDef DateField(std::string name);

}  // namespace radod::domain

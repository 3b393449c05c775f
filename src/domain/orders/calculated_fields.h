// Export copies of a data set with calculated fields appended to every row, as the modules'
// packets carry their lookup and flag columns.
#pragma once

#include <functional>
#include <vector>

#include "data/dataset/data_set.h"

namespace radod::domain::orders {

// The values of the extra fields for the row the source stands on.
using RowCalculation = std::function<std::vector<data::Value>(data::DataSet& source)>;

// A new open data set with the source's fields followed by the extra ones and one row per
// source row (the source's cursor is moved through it).
data::DataSet WithCalculatedFields(data::DataSet& source, const std::vector<data::FieldDef>& extra,
                                   const RowCalculation& calculate);

// A string field of the width, and a Boolean field, for calculated columns.
data::FieldDef TextField(const char* name, int width);
data::FieldDef FlagField(const char* name);

}  // namespace radod::domain::orders

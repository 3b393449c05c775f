// Narrows the rows of an in-memory data set by a condition of the filter-text language, with
// the meaning the same condition has as a table filter in the database.
#pragma once

#include <string_view>

#include "data/dataset/data_set.h"
#include "data/query/filter_expr.h"

namespace radod::security {

// Whether the data set's current row satisfies the condition. Field names are compared
// without regard to case (an unknown name raises ecFieldNotFound); literals are brought into
// the field's type. As in SQL, a comparison with a null field is unknown (only "= NULL" and
// "<> NULL" test for it), NOT of unknown stays unknown, and only a true row satisfies; text
// compares bytewise.
bool RowMatches(const data::query::FilterNode& node, const data::DataSet& dataSet);

// A data set with the same fields holding the rows of source that satisfy the filter text
// (every row for an empty text). Raises ecFilterExpression for a text that is no condition.
data::DataSet FilteredCopy(data::DataSet& source, std::string_view filter);

}  // namespace radod::security

// Safe pieces of the listing statements: status lists bound as parameters, and orderings
// allowed only over known columns.
#pragma once

#include <string>
#include <vector>

#include "data/dataset/field_def.h"
#include "data/query/uni_query.h"

namespace radod::domain::orders {

// ":STATUS0,:STATUS1,..." for the codes.
std::string StatusParams(const std::vector<std::string>& codes);
void BindStatusParams(data::query::TUniQuery& query, const std::vector<std::string>& codes);

// The ordering text when every comma-separated item is a column of the list (optionally
// with a table alias "N.") followed by nothing, ASC or DESC; raises ecInvalidOrderBy else.
std::string SafeOrderBy(const std::string& orderBy, const std::vector<data::FieldDef>& columns);

}  // namespace radod::domain::orders

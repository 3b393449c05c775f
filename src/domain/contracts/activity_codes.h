// Contract activity codes (POG.SfDjv) in statements: lists of allowed activities read into
// single-letter codes, and the bound "IN" condition over them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/query/uni_query.h"

namespace radod::domain {

// The codes of a comma-separated list such as N,U or 'N','U' (blanks and one pair of single
// quotes around each code allowed); empty for an empty list. Anything but one letter per
// entry raises ecInvalidActivityCode naming the entry.
std::vector<std::string> ParseActivityCodes(std::string_view list);
// The code itself when it is one letter; otherwise raises ecInvalidActivityCode.
std::string CheckedActivityCode(std::string_view code);

// Adds prefix + "IN (:DJV1, :DJV2, …)" to the query and binds the codes.
void AddActivityIn(data::query::TUniQuery& query, std::string_view prefix,
                   const std::vector<std::string>& codes);

}  // namespace radod::domain

// The content text of an action-log entry (value "#|" name "#|" for every field in order), its
// reading back, the columns no entry may carry, and texts cut to a column's width.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/dataset/data_set.h"

namespace radod::security {

// Whether the field holds a secret that never goes into the action log: the password column
// GSL of the users (USR) and of their password history (USR_GSL). table is the logged data
// set's table or the entry's subject, compared without regard to case.
bool IsSecretField(std::string_view table, std::string_view field);

// For every field of the data set's current row (or edit buffer) in field order: the value as
// text (empty for null), "#|", the field name, "#|". Fields that IsSecretField names for any
// of the given tables are left out.
std::string RowContent(const data::DataSet& dataSet, const std::vector<std::string>& tables);

// The (value, name) pairs of a content text in order; a trailing value without a name is
// dropped.
std::vector<std::pair<std::string, std::string>> ParseRowContent(std::string_view content);

// The text cut to width characters (UTF-8 code points; one byte each in the stored code page);
// a width of 0 or less leaves it whole.
std::string CutToWidth(std::string_view text, int width);

}  // namespace radod::security

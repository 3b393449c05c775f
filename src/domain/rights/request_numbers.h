// Numbers of the rights screen's requests. Whole numbers (ids, quantities) follow the server's
// rule: every "." is a thousands separator and "," the decimal comma. Decimal values (shares,
// prices, amounts) keep a decimal point: a text with a single "." and no "," reads with that
// point as the decimal separator, so a share of "12.5" is 12.5 and not 125.
#pragma once

#include <optional>
#include <string_view>

#include "data/dataset/data_set.h"

namespace radod::domain::rights {

// A decimal value of text; empty when it is not a number.
std::optional<double> ParseDecimalText(std::string_view text);
// The request's decimal value; empty when the field is missing, empty or not a number.
std::optional<double> RequestDecimal(const data::DataSet& request, std::string_view name);
// A whole number by the server's rule (thousands points removed); empty when not a number.
std::optional<double> RequestWholeNumber(const data::DataSet& request, std::string_view name);

}  // namespace radod::domain::rights

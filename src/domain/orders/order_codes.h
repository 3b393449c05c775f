// The fixed code lists of packages and orders: package and order statuses, transaction codes
// with their groups, and the reading of a status list given as SQL text ('V','P').
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace radod::domain::orders {

// Name of a package status ("0" "Nov" ... "Z" "Obdelano"); the code itself when unknown.
std::string PackageStatusName(std::string_view code);
// Name of an order status; the code itself when unknown.
std::string OrderStatusName(std::string_view code);
// Name of a transaction code and the name of its group; empty when unknown.
std::string TransactionName(std::string_view code);
std::string TransactionGroupName(std::string_view code);
// The position of a package status in "0VPOZ" counted from 1; unknown or empty ranks 1.
int PackageStatusRank(std::string_view status);

// The statuses of an order list that count as the package's orders.
inline constexpr const char* kListedOrderStatuses = "'V','Z','P','B','D','S','N','R'";

// Reads a status list written as SQL text: single-letter codes in single quotes separated by
// commas ('V','P'), blanks allowed around them. Answers the codes, or nothing when the text
// is not such a list. An empty or blank text is an empty list.
std::optional<std::vector<std::string>> ParseStatusList(std::string_view text);

}  // namespace radod::domain::orders

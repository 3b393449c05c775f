// The TFilter filter language: lines of conditions "field operator value" joined by AND/OR
// links; a value beginning with ":" names a parameter.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace radod::data::query {

struct VarCondition {
  std::string field;  // as written
  std::string op;     // upper case: > < = LIKE >= <= <>
  std::string value;  // the value token as written, or the parameter name without ":"
  bool isParam = false;
  std::string link;  // upper case "AND" or "OR": joins this condition with the next one
};

// Reads the lines (runs of blanks separate tokens, empty lines are skipped); the last
// condition of every line is linked to the next by AND. isField tells whether a name is a
// field of the table. Raises ecTFilterSyntax, ecTFilterUnknownField, ecTFilterUnknownOperator
// or ecTFilterInvalidLink.
std::vector<VarCondition> ParseVarFilter(const std::vector<std::string>& lines,
                                         const std::function<bool(std::string_view)>& isField);

}  // namespace radod::data::query

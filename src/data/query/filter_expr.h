// Table filters as conditions on columns: built by the range and filter-language routines or
// read from a filter text, and turned into a WHERE clause whose values are all bound
// parameters, with every column name checked against the table's columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/dataset/field_def.h"
#include "data/value.h"

namespace radod::data::query {

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

struct FilterCondition {
  std::string field;
  CompareOp op = CompareOp::Eq;
  // Null: "= NULL" matches null columns, "<> NULL" the others, any other comparison nothing.
  Value value;
  // Text only: the column starts with the value (the "*" wildcard of filter texts).
  bool prefix = false;
};

struct FilterNode {
  enum class Kind { Condition, And, Or, Not, NoRows };
  Kind kind = Kind::Condition;
  FilterCondition condition;
  std::vector<FilterNode> children;

  static FilterNode Of(FilterCondition c) { return {Kind::Condition, std::move(c), {}}; }
  static FilterNode NoRows() { return {Kind::NoRows, {}, {}}; }
  static FilterNode Join(Kind kind, std::vector<FilterNode> children) {
    return {kind, {}, std::move(children)};
  }
};

// A WHERE clause ("(...)" without the keyword) with ":F1", ":F2" ... parameters and their
// values in order.
struct CompiledFilter {
  std::string where;
  std::vector<Value> values;
};

// Turns the conditions into SQL over the columns (names compared without regard to case; an
// unknown name raises ecFieldNotFound). Values are brought into the column's type; text is
// compared by upper case when caseInsensitive is set.
CompiledFilter CompileFilter(const FilterNode& node, const std::vector<FieldDef>& columns,
                             bool caseInsensitive);

// Reads a filter text: conditions "name op literal" (op one of = <> != < > <= >=, literal a
// quoted text with doubled inner quotes, a number or NULL), "name IS [NOT] NULL", joined by
// AND, OR, NOT and parentheses. A quoted text ending in "*" compared with "=" is a prefix.
// Raises ecFilterExpression for anything else.
FilterNode ParseFilterText(std::string_view text);

}  // namespace radod::data::query

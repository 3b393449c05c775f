// In-memory evaluation of filter conditions, row by row.
#include "security/actionlog/data_set_filter.h"

#include "common/text.h"

namespace radod::security {
namespace {

using data::Value;
using data::query::CompareOp;
using data::query::FilterCondition;
using data::query::FilterNode;

// Only "<" is used, so any ordered type works; the result is -1, 0 or 1.
template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int Compare(const Value& a, const Value& b) {
  // Values of the same kind compare natively. Mixed kinds fall through to the float comparison:
  // int 3 against 2.5 gives 1.
  if (a.Is<std::string>() && b.Is<std::string>())
    return Order(a.Get<std::string>(), b.Get<std::string>());
  if (a.Is<DateTime>() && b.Is<DateTime>())
    return Order(a.Get<DateTime>().Milliseconds(), b.Get<DateTime>().Milliseconds());
  if (a.Is<bool>() && b.Is<bool>()) return Order(a.Get<bool>(), b.Get<bool>());
  if (a.Is<int64_t>() && b.Is<int64_t>()) return Order(a.Get<int64_t>(), b.Get<int64_t>());
  return Order(a.AsFloat(), b.AsFloat());
}

// The three truth values of SQL: a comparison with a null is unknown.
enum class Truth { False, Unknown, True };

Truth Of(bool b) { return b ? Truth::True : Truth::False; }

Truth ConditionHolds(const FilterCondition& c, const data::DataSet& dataSet) {
  // The field name is trimmed before lookup, so " NAME " finds NAME.
  const int index = dataSet.FieldIndex(Trim(c.field));
  const data::FieldDef& def = dataSet.Fields()[static_cast<size_t>(index)];
  const Value& value = dataSet.Get(index);
  // A null literal only makes sense for = and <>. Any other operator gives false rather than
  // unknown.
  if (c.value.IsNull()) {
    if (c.op == CompareOp::Eq) return Of(value.IsNull());
    if (c.op == CompareOp::Ne) return Of(!value.IsNull());
    return Truth::False;
  }
  // The literal takes the field's type first; if coercion yields null, the comparison is unknown.
  const Value literal = data::CoerceToField(def, c.value);
  if (value.IsNull() || literal.IsNull()) return Truth::Unknown;
  // A prefix condition matches by starts_with only when both sides are text; otherwise it falls
  // through to the ordinary comparison.
  if (c.prefix && value.Is<std::string>() && literal.Is<std::string>())
    return Of(value.Get<std::string>().starts_with(literal.Get<std::string>()));
  const int order = Compare(value, literal);
  switch (c.op) {
    case CompareOp::Eq:
      return Of(order == 0);
    case CompareOp::Ne:
      return Of(order != 0);
    case CompareOp::Lt:
      return Of(order < 0);
    case CompareOp::Gt:
      return Of(order > 0);
    case CompareOp::Le:
      return Of(order <= 0);
    case CompareOp::Ge:
      return Of(order >= 0);
  }
  return Truth::False;
}

Truth Evaluate(const FilterNode& node, const data::DataSet& dataSet) {
  switch (node.kind) {
    case FilterNode::Kind::NoRows:
      return Truth::False;
    case FilterNode::Kind::Condition:
      return ConditionHolds(node.condition, dataSet);
    case FilterNode::Kind::Not: {
      const Truth inner = Evaluate(node.children.at(0), dataSet);
      // NOT swaps true and false and keeps unknown, so NOT(x = 1) on a null x still excludes the
      // row.
      return inner == Truth::Unknown ? inner : Of(inner == Truth::False);
    }
    case FilterNode::Kind::And:
    case FilterNode::Kind::Or: {
      // AND: false wins over unknown over true; OR: true wins over unknown over false.
      const bool isAnd = node.kind == FilterNode::Kind::And;
      const Truth decisive = isAnd ? Truth::False : Truth::True;
      Truth result = isAnd ? Truth::True : Truth::False;
      for (const FilterNode& child : node.children) {
        const Truth t = Evaluate(child, dataSet);
        // The first decisive child ends the loop: AND(unknown, false) gives false, while AND(true,
        // unknown) gives unknown.
        if (t == decisive) return t;
        if (t == Truth::Unknown) result = Truth::Unknown;
      }
      // With no children, AND gives true and OR gives false.
      return result;
    }
  }
  return Truth::False;
}

}  // namespace

bool RowMatches(const FilterNode& node, const data::DataSet& dataSet) {
  // Unknown counts as no match, just like false.
  return Evaluate(node, dataSet) == Truth::True;
}

data::DataSet FilteredCopy(data::DataSet& source, std::string_view filter) {
  data::DataSet out(source.Fields());
  out.Open();
  // A blank filter is never parsed, and every row is copied.
  const bool all = Trim(filter).empty();
  const FilterNode node = all ? FilterNode() : data::query::ParseFilterText(filter);
  for (source.First(); !source.Eof(); source.Next())
    if (all || RowMatches(node, source)) out.LoadRow(source.Rows()[source.RowIndex()].values);
  return out;
}

}  // namespace radod::security

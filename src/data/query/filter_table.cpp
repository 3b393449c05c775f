// TFilter: the filter language applied to a key-addressed table, and the no-rows filter.
#include "data/query/filter_table.h"

#include "common/errors.h"
#include "common/text.h"
#include "data/db/dialect.h"
#include "data/query/sql_text.h"

namespace radod::data::query {
namespace {

// Any operator not listed, "=" included, maps to Eq. Only non-LIKE conditions come here.
CompareOp OpOf(const std::string& op) {
  if (op == "<>") return CompareOp::Ne;
  if (op == "<") return CompareOp::Lt;
  if (op == ">") return CompareOp::Gt;
  if (op == "<=") return CompareOp::Le;
  if (op == ">=") return CompareOp::Ge;
  return CompareOp::Eq;
}

// A value token as the filter text shows it: double quotes read as single quotes, and an
// empty quoted text as one blank.
std::string ShownToken(std::string token) {
  // Double quotes become single ones, then a blank goes between adjacent quotes, so an empty ""
  // shows as ' '.
  for (char& c : token)
    if (c == '"') c = '\'';
  std::string out;
  for (size_t i = 0; i < token.size(); ++i) {
    out.push_back(token[i]);
    if (token[i] == '\'' && i + 1 < token.size() && token[i + 1] == '\'') out.push_back(' ');
  }
  return out;
}

// The value a shown token stands for: the text inside its quotes, or the token itself.
std::string TokenValue(const std::string& shown) {
  // Strips the outer single quotes of a shown token: 'ABC' gives ABC, and an unquoted 42 stays 42.
  if (shown.size() >= 2 && shown.front() == '\'' && shown.back() == '\'')
    return shown.substr(1, shown.size() - 2);
  return shown;
}

// Removes one pair of matching single or double quotes. Mismatched ends such as 'A" are left as
// they are.
std::string StripOneQuotePair(std::string text) {
  if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
      text.back() == text.front())
    return text.substr(1, text.size() - 2);
  return text;
}

// A parameter value as text without quotes, and whether the filter text quotes it.
std::pair<std::string, bool> ParamText(const FilterParam& p) {
  // Texts and booleans are quoted, numbers are not, and dates go through DateLiteralText with the
  // parameter's type. Any other kind gives an empty, unquoted text.
  const Value& v = p.value;
  if (v.Is<std::string>()) return {v.Get<std::string>(), true};
  if (v.Is<bool>()) return {v.AsString(), true};
  if (v.Is<int64_t>() || v.Is<double>()) return {v.AsString(), false};
  if (v.Is<DateTime>()) return {DateLiteralText(p.type, v.Get<DateTime>()), true};
  return {std::string(), false};
}

}  // namespace

// Filters always add hidden fields for undeclared columns, and take the column's letter case only
// on the MSSQL driver.
AdaptOptions TFilter::Adaptation() const {
  return {.reCase = DriverName() == db::kDriverMssql, .addHiddenColumns = true};
}

// Marks the lines changed, so the next ApplyFilter parses them again before building the filter.
void TFilter::SetVarFilter(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  linesChanged_ = true;
  ApplyFilter();
}

FilterParam* TFilter::FindParam(std::string_view name) {
  for (FilterParam& p : params_)
    if (IEquals(p.name, name)) return &p;
  return nullptr;
}

// Names without a parameter are skipped here, while SetParam raises ecDbUnknownParam. Only
// SetParams reapplies the filter.
void TFilter::SetParams(const std::vector<std::pair<std::string, Value>>& values) {
  for (const auto& [name, value] : values)
    if (FilterParam* p = FindParam(name)) p->value = CoerceToField({p->name, p->type}, value);
  ApplyFilter();
}

void TFilter::SetParam(std::string_view name, Value value) {
  FilterParam* p = FindParam(name);
  if (!p) throw RadodError(ec::DbUnknownParam, {name});
  p->value = CoerceToField({p->name, p->type}, std::move(value));
}

const Value& TFilter::ParamValue(std::string_view name) const {
  for (const FilterParam& p : params_)
    if (IEquals(p.name, name)) return p.value;
  throw RadodError(ec::DbUnknownParam, {name});
}

// Nesting counter: each true adds one, and only the false that brings it back to zero applies the
// filter. A false at zero does nothing.
void TFilter::SetDelayUpdate(bool delay) {
  if (delay) {
    ++delayUpdate_;
    return;
  }
  if (delayUpdate_ == 0) return;
  if (--delayUpdate_ == 0) ApplyFilter();
}

void TFilter::SetIndexName(std::string_view name) {
  TDMTable::SetIndexName(name);
  ApplyFilter();
}

// Keeps one parameter per distinct name, compared without case, typed by the field of its first
// condition. A parameter that existed before keeps its value, coerced to the new type.
void TFilter::Parse() {
  std::vector<VarCondition> conditions = ParseVarFilter(
      lines_, [this](std::string_view name) { return FindFieldDef(name) != nullptr; });
  std::vector<FilterParam> params;
  for (const VarCondition& c : conditions) {
    if (!c.isParam) continue;
    bool known = false;
    for (const FilterParam& p : params) known = known || IEquals(p.name, c.value);
    if (known) continue;
    FilterParam param{c.value, FindFieldDef(c.field)->type, Value()};
    if (const FilterParam* old = FindParam(c.value))
      param.value = CoerceToField({param.name, param.type}, old->value);
    params.push_back(std::move(param));
  }
  conditions_ = std::move(conditions);
  params_ = std::move(params);
  linesChanged_ = false;
}

// Parsing happens even while updates are delayed or the table is closed, so FindParam sees the
// current parameters.
void TFilter::ApplyFilter() {
  if (linesChanged_) Parse();
  if (delayUpdate_ > 0 || !Active()) return;
  // Counts applies since OpenFiltered: its own apply makes 1, the next change makes 2 and closes
  // the table, and later applies do nothing.
  if (closeOnFilterChange_) {
    ++appliesSinceOpen_;
    if (appliesSinceOpen_ == 2) Close();
    if (appliesSinceOpen_ >= 2) return;
  }
  int withValue = 0;
  for (const FilterParam& p : params_) withValue += p.value.IsNull() ? 0 : 1;
  // With threshold 2 and only one parameter holding a value, the filter shows no rows instead of a
  // wide selection.
  if (withValue < selectabilityTreshold_) return ShowNoRows();

  bool caseInsensitive = false;
  std::string text, groupText;
  std::vector<FilterNode> groups, group;
  // Conditions linked by OR gather into one group, and the groups are joined by AND. The display
  // text and the node tree are built in step, group for group.
  auto closeGroup = [&] {
    if (group.empty()) return;
    if (!text.empty()) text += " AND ";
    text += "(" + groupText + ")";
    groups.push_back(FilterNode::Join(FilterNode::Kind::Or, std::move(group)));
    group.clear();
    groupText.clear();
  };
  for (size_t i = 0; i < conditions_.size(); ++i) {
    const VarCondition& c = conditions_[i];
    const bool like = c.op == "LIKE";
    std::string shown;  // the value as the filter text writes it
    std::string likeValue;
    Value value;
    if (c.isParam) {
      const FilterParam& p = *FindParam(c.value);
      // A parameter without a value drops its condition, and a LIKE on an empty text or on
      // ZeroDate() drops as well.
      if (p.value.IsNull()) continue;
      const bool empty = (p.value.Is<std::string>() && p.value.Get<std::string>().empty()) ||
                         (p.value.Is<DateTime>() && p.value.Get<DateTime>() == ZeroDate());
      if (like && empty) continue;
      const auto [raw, quoted] = ParamText(p);
      shown = quoted ? QuotedStr(raw) : raw;
      likeValue = UpperText(raw);
      value = p.value;
    } else {
      shown = ShownToken(c.value);
      likeValue = UpperText(StripOneQuotePair(c.value));
      value = Value(TokenValue(shown));
    }
    std::string expr;
    FilterNode node;
    // LIKE compares upper-cased text. Case-insensitive filters use a prefix condition; otherwise a
    // range from the value up to the value plus db::kSortLastChar applies.
    if (!like) {
      expr = c.field + " " + c.op + " " + shown;
      node = FilterNode::Of({c.field, OpOf(c.op), std::move(value), false});
    } else if (caseInsensitiveFilter_) {
      expr = c.field + "=" + QuotedStr(likeValue + "*");
      node = FilterNode::Of({c.field, CompareOp::Eq, Value(likeValue), true});
      caseInsensitive = true;
    } else {
      const std::string last = likeValue + std::string(db::kSortLastChar);
      expr = c.field + ">=" + QuotedStr(likeValue) + " AND " + c.field + "<=" + QuotedStr(last);
      node = FilterNode::Join(FilterNode::Kind::And,
                              {FilterNode::Of({c.field, CompareOp::Ge, Value(likeValue), false}),
                               FilterNode::Of({c.field, CompareOp::Le, Value(last), false})});
    }
    // The link of the previous condition decides grouping: "A OR B, then AND C" gives (A OR B) AND
    // (C).
    const bool orLink = i > 0 && conditions_[i - 1].link == "OR";
    if (!orLink) closeGroup();
    if (!groupText.empty()) groupText += " OR ";
    groupText += expr;
    group.push_back(std::move(node));
  }
  closeGroup();
  // When every condition dropped out, no rows are shown rather than all of them.
  if (text.empty()) return ShowNoRows();
  SetBuiltFilter(std::move(text), FilterNode::Join(FilterNode::Kind::And, std::move(groups)),
                 caseInsensitive, true);
}

void TFilter::OpenFiltered() {
  if (Active()) return;
  appliesSinceOpen_ = 0;
  Open();
  ApplyFilter();
}

// The display text compares each key field, or else the first column, with a placeholder chosen by
// type; other types add the bare name. The filter actually applied is the NoRows node, which
// compiles to "1 = 0".
void TFilter::ShowNoRows() {
  std::vector<std::string> fields = KeyFieldList();
  if (fields.empty() && !TableColumns().empty()) fields.push_back(TableColumns().front().name);
  std::string text;
  for (const std::string& name : fields) {
    if (!text.empty()) text += " AND ";
    text += name;
    const FieldDef* def = FindFieldDef(name);
    const FieldType type = def ? def->type : FieldType::Blob;
    if (type == FieldType::String)
      text += " = '" + std::string(db::kSortLastChar) + "'";
    else if (IsNumericType(type))
      text += " = 0";
    else if (type == FieldType::Date || type == FieldType::DateTime)
      text += " = '30.12.1899'";
  }
  SetBuiltFilter(std::move(text), FilterNode::NoRows(), false, true);
}

}  // namespace radod::data::query

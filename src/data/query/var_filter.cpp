// Reading the lines of the TFilter filter language.
#include "data/query/var_filter.h"

#include "common/errors.h"
#include "common/text.h"

namespace radod::data::query {
namespace {

// Only the space character separates tokens, and a run of spaces gives no empty token: "  A  = 5 "
// gives A, =, 5.
std::vector<std::string> SplitBlanks(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// The match is exact, so the caller upper-cases the operator first; "like" passes only after that.
bool IsOperator(std::string_view op) {
  for (std::string_view known : {">", "<", "=", "LIKE", ">=", "<=", "<>"})
    if (op == known) return true;
  return false;
}

}  // namespace

std::vector<VarCondition> ParseVarFilter(const std::vector<std::string>& lines,
                                         const std::function<bool(std::string_view)>& isField) {
  std::vector<VarCondition> out;
  for (const std::string& line : lines) {
    std::vector<std::string> tokens = SplitBlanks(line);
    if (tokens.empty()) continue;
    // A line of n conditions has 3 tokens for each condition and one link between neighbours, so
    // 4n − 1 tokens: 3 or 7 tokens pass, but 5 or 6 raise the syntax error.
    if (tokens.size() < 3 || (tokens.size() + 1) % 4 != 0)
      throw RadodError(ec::TFilterSyntax, {line});
    // The added AND gives the line's last condition a link, so every step of four tokens finds
    // one.
    tokens.emplace_back("AND");
    for (size_t i = 0; i < tokens.size(); i += 4) {
      VarCondition c;
      c.field = tokens[i];
      if (!isField(c.field)) throw RadodError(ec::TFilterUnknownField, {c.field});
      c.op = ToUpperAscii(tokens[i + 1]);
      if (!IsOperator(c.op)) throw RadodError(ec::TFilterUnknownOperator, {c.op});
      c.value = tokens[i + 2];
      // A lone ":" gives an empty parameter name with isParam set.
      if (c.value.starts_with(':')) {
        c.isParam = true;
        c.value.erase(0, 1);
      }
      c.link = ToUpperAscii(tokens[i + 3]);
      if (c.link != "OR" && c.link != "AND") throw RadodError(ec::TFilterInvalidLink, {c.link});
      out.push_back(std::move(c));
    }
  }
  return out;
}

}  // namespace radod::data::query

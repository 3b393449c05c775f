// ANSI joins to comma joins: the statement is cut into tokens, each join's table moves behind
// FROM and its condition into the WHERE clause, and the tokens are written one per line.
#include "data/query/join_rewrite.h"

#include <initializer_list>
#include <optional>

#include "common/text.h"

namespace radod::data::query {
namespace {

using Tokens = std::vector<std::string>;

bool IsOneOf(const std::string& token, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (IEquals(token, w)) return true;
  return false;
}

// Blanks, carriage returns and line feeds separate tokens; "(", ")" and "," are tokens of
// their own. A quoted literal or name stays inside its token whole, blanks included, so that
// writing one token per line cannot change it.
Tokens Tokenize(std::string_view sql) {
  Tokens out;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) out.push_back(std::move(current));
    current.clear();
  };
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == ' ' || c == '\r' || c == '\n') {
      flush();
    } else if (c == '(' || c == ')' || c == ',') {
      flush();
      out.emplace_back(1, c);
    } else if (c == '\'' || c == '"') {
      size_t end = i + 1;
      while (end < sql.size()) {
        if (sql[end] == c && end + 1 < sql.size() && sql[end + 1] == c) {
          end += 2;
          continue;
        }
        if (sql[end] == c) break;
        ++end;
      }
      end = std::min(end, sql.size() - 1);
      current.append(sql.substr(i, end - i + 1));
      i = end;
    } else {
      current.push_back(c);
    }
  }
  flush();
  return out;
}

bool IsSequence(const Tokens& t, size_t p, std::initializer_list<std::string_view> words) {
  if (p + words.size() > t.size()) return false;
  size_t i = p;
  for (std::string_view w : words)
    if (!IEquals(t[i++], w)) return false;
  return true;
}

// Rewrites the join whose k keyword tokens start at p; false (and nothing changed) when the
// statement lacks the ON or the FROM the join needs.
bool RewriteJoin(Tokens& t, size_t p, size_t k, bool leftOuter) {
  // 1. The joined table: everything up to ON at depth 0.
  int depth = 0;
  size_t on = p + k;
  std::string table;
  for (; on < t.size(); ++on) {
    if (depth == 0 && IEquals(t[on], "ON")) break;
    if (t[on] == "(") ++depth;
    if (t[on] == ")") --depth;
    if (IsOneOf(t[on], {"LEFT", "RIGHT", "FULL", "INNER", "OUTER", "JOIN"})) continue;
    if (!table.empty()) table += ' ';
    table += t[on];
  }
  if (on == t.size()) return false;
  // 2. The condition: up to the next join, clause or the end of the enclosing parenthesis.
  depth = 0;
  size_t end = on + 1;
  std::string condition;
  for (; end < t.size(); ++end) {
    const std::string& tok = t[end];
    if (depth == 0 &&
        (IsOneOf(tok, {"LEFT", "RIGHT", "FULL", "JOIN", "WHERE", "GROUP", "ORDER", "UNION"}) ||
         tok == ")"))
      break;
    if (tok == "(") ++depth;
    if (tok == ")") --depth;
    if (leftOuter && IEquals(tok, "AND")) condition += " (+) ";
    condition += tok + " ";
  }
  if (leftOuter) condition += " (+) ";
  // 4 (checked first). The FROM of the join's own query level.
  std::optional<size_t> from;
  depth = 0;
  for (size_t j = p; j-- > 0;) {
    if (depth == 0 && IEquals(t[j], "FROM")) {
      from = j;
      break;
    }
    if (t[j] == ")") ++depth;
    if (t[j] == "(" && --depth < 0) break;
  }
  if (!from) return false;
  // 3. Drop the join.
  t.erase(t.begin() + static_cast<long>(p), t.begin() + static_cast<long>(end));
  // 4. The table goes right behind FROM.
  t.insert(t.begin() + static_cast<long>(*from) + 1, table + ", ");
  ++p;
  // 5. The condition goes to the front of the WHERE clause, or becomes one.
  depth = 0;
  for (size_t j = p; j < t.size(); ++j) {
    if (depth == 0 && IEquals(t[j], "WHERE")) {
      t.insert(t.begin() + static_cast<long>(j) + 1, condition + " AND ");
      return true;
    }
    if ((depth == 0 && IsOneOf(t[j], {"GROUP", "ORDER", "UNION"})) || (depth == 0 && t[j] == ")")) {
      t.insert(t.begin() + static_cast<long>(j), {"WHERE", condition});
      return true;
    }
    if (t[j] == "(") ++depth;
    if (t[j] == ")") --depth;
  }
  t.push_back("WHERE");
  t.push_back(condition);
  return true;
}

// Rewrites every occurrence of the keyword sequence, first one first.
void RewriteAll(Tokens& t, std::initializer_list<std::string_view> words, bool leftOuter) {
  size_t from = 0;
  for (;;) {
    size_t p = from;
    while (p < t.size()) {
      // A JOIN that ends an outer form not rewritten here is not a plain join.
      const bool skip = words.size() == 1 && p > 0 && IEquals(t[p - 1], "OUTER");
      if (IsSequence(t, p, words) && !skip) break;
      ++p;
    }
    if (p >= t.size()) return;
    if (!RewriteJoin(t, p, words.size(), leftOuter)) from = p + 1;
  }
}

}  // namespace

std::vector<std::string> ConvertJoinLines(std::string_view sql) {
  Tokens tokens = Tokenize(sql);
  RewriteAll(tokens, {"LEFT", "OUTER", "JOIN"}, true);
  RewriteAll(tokens, {"JOIN"}, false);
  return tokens;
}

std::string ConvertJoins(std::string_view sql) {
  std::string out;
  for (const std::string& line : ConvertJoinLines(sql)) out += line + "\n";
  return out;
}

bool JoinRewriteApplies(const db::Connection& connection) {
  switch (connection.GetBackend()) {
    case db::Backend::SQLite:
    case db::Backend::PostgreSQL:
      return false;
  }
  return false;
}

std::string TextToRun(std::string_view sql, bool dialectNeedsRewrite, bool noConvert) {
  if (!dialectNeedsRewrite || noConvert) return std::string(sql);
  return ConvertJoins(sql);
}

}  // namespace radod::data::query

// Token-level rewriting of the Oracle forms. Each pass looks for one form, replaces it and
// leaves every other token untouched, so a statement without Oracle forms comes out as it
// went in.
#include "data/db/dialect.h"

#include <algorithm>
#include <initializer_list>

#include "common/text.h"

namespace radod::data::db {
namespace {

// The size_t "not found" result of every index helper below; the backward searches use a negative
// long instead.
constexpr size_t npos = std::string::npos;

// W, S and Blank build the tokens that the passes splice in. Blank is a single space, so spliced
// text joins back with spacing.
Token W(std::string text) { return {TokenKind::Word, std::move(text)}; }
Token S(std::string text) { return {TokenKind::Symbol, std::move(text)}; }
Token Blank() { return {TokenKind::Space, " "}; }

// The comparison ignores case and looks only at Word tokens, so a quoted identifier never matches
// a keyword.
bool IsOneOfWords(const Token& t, std::initializer_list<std::string_view> words) {
  if (t.kind != TokenKind::Word) return false;
  for (std::string_view w : words)
    if (IEquals(t.text, w)) return true;
  return false;
}

// These words cannot be an operand. OperandStart and OperandEnd give npos at them, which ends a
// "||" chain.
bool IsKeyword(const Token& t) {
  return IsOneOfWords(t,
                      {"SELECT",  "FROM",     "WHERE", "AND",  "OR",   "NOT",    "IN",   "ON",
                       "WHEN",    "THEN",     "ELSE",  "AS",   "LIKE", "IS",     "BY",   "GROUP",
                       "ORDER",   "HAVING",   "UNION", "JOIN", "SET",  "VALUES", "INTO", "EXISTS",
                       "BETWEEN", "DISTINCT", "CASE",  "END",  "ALL",  "ANY",    "SOME"});
}

// Ends a FROM item: whatever follows a subquery that is not its alias.
bool EndsFromItem(const Token& t) {
  return IsOneOfWords(t, {"WHERE", "GROUP",  "ORDER", "UNION",  "INTERSECT", "EXCEPT", "MINUS",
                          "LIMIT", "JOIN",   "LEFT",  "RIGHT",  "INNER",     "FULL",   "CROSS",
                          "ON",    "HAVING", "FETCH", "OFFSET", "FOR",       "WINDOW", "NATURAL"});
}

// These operators, next to a "||" chain, make RewriteConcatenation leave the chain as written.
bool IsArithmetic(const Token& t) {
  return t.kind == TokenKind::Symbol &&
         (t.text == "+" || t.text == "-" || t.text == "*" || t.text == "/" || t.text == "%");
}

// The range [from, to] is inclusive. An empty replacement simply erases the range.
void Replace(Tokens& tokens, size_t from, size_t to, const Tokens& with) {
  tokens.erase(tokens.begin() + static_cast<long>(from),
               tokens.begin() + static_cast<long>(to) + 1);
  tokens.insert(tokens.begin() + static_cast<long>(from), with.begin(), with.end());
}

// Copies the inclusive range [from, to].
Tokens Slice(const Tokens& tokens, size_t from, size_t to) {
  return Tokens(tokens.begin() + static_cast<long>(from),
                tokens.begin() + static_cast<long>(to) + 1);
}

// Index of the END that closes the CASE at index c (nested CASEs counted).
size_t MatchingEnd(const Tokens& tokens, size_t c) {
  // The CASE at c raises the depth to 1, and the END that brings it back to 0 is the match. For
  // example, in CASE CASE END END it is the second END. npos is returned when the ENDs run out.
  int depth = 0;
  for (size_t i = c; i < tokens.size(); ++i) {
    if (tokens[i].IsWord("CASE")) ++depth;
    if (tokens[i].IsWord("END") && --depth == 0) return i;
  }
  return npos;
}

// This mirrors MatchingEnd: walking backwards, END raises the depth and CASE lowers it.
size_t MatchingCaseBackward(const Tokens& tokens, size_t end) {
  int depth = 0;
  for (long i = static_cast<long>(end); i >= 0; --i) {
    if (tokens[i].IsWord("END")) ++depth;
    if (tokens[i].IsWord("CASE") && --depth == 0) return static_cast<size_t>(i);
  }
  return npos;
}

// This walks back from a ")" with the same depth count, giving its "(" or npos when unbalanced.
size_t MatchingParenBackward(const Tokens& tokens, size_t close) {
  int depth = 0;
  for (long i = static_cast<long>(close); i >= 0; --i) {
    if (tokens[i].IsSymbol(")")) ++depth;
    if (tokens[i].IsSymbol("(") && --depth == 0) return static_cast<size_t>(i);
  }
  return npos;
}

// Extends a name at index i backwards over "a.b.c".
size_t DottedStart(const Tokens& tokens, size_t i) {
  // For "s . t . c" with i at c, the loop steps to t and then to s. It stops when the token before
  // is not a dot, or the token before the dot is not a name. PrevSignificant skips spaces and
  // comments.
  for (;;) {
    const long dot = PrevSignificant(tokens, static_cast<long>(i) - 1);
    if (dot < 0 || !tokens[dot].IsSymbol(".")) return i;
    const long name = PrevSignificant(tokens, dot - 1);
    if (name < 0 ||
        (tokens[name].kind != TokenKind::Word && tokens[name].kind != TokenKind::QuotedIdent))
      return i;
    i = static_cast<size_t>(name);
  }
}

size_t DottedEnd(const Tokens& tokens, size_t i) {
  for (;;) {
    // This is the forward mirror of DottedStart, ending at the last name of a dotted chain.
    const size_t dot = NextSignificant(tokens, i + 1);
    if (dot == npos || !tokens[dot].IsSymbol(".")) return i;
    const size_t name = NextSignificant(tokens, dot + 1);
    if (name == npos ||
        (tokens[name].kind != TokenKind::Word && tokens[name].kind != TokenKind::QuotedIdent))
      return i;
    i = name;
  }
}

// First index of the primary expression (name, call, literal, parameter, parenthesis, CASE)
// that ends at index end; npos when there is none.
size_t OperandStart(const Tokens& tokens, size_t end) {
  const Token& t = tokens[end];
  switch (t.kind) {
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::Param:
      return end;
    case TokenKind::QuotedIdent:
      return DottedStart(tokens, end);
    case TokenKind::Word:
      // An END maps back to its CASE, so a whole CASE expression counts as one operand.
      if (t.IsWord("END")) return MatchingCaseBackward(tokens, end);
      return IsKeyword(t) ? npos : DottedStart(tokens, end);
    case TokenKind::Symbol: {
      if (!t.IsSymbol(")")) return npos;
      const size_t open = MatchingParenBackward(tokens, end);
      if (open == npos) return npos;
      // A non-keyword word before the "(" makes this a call, so for "x.f(a)" the operand starts at
      // x. After a keyword such as IN, the operand is only the parenthesis.
      const long fn = PrevSignificant(tokens, static_cast<long>(open) - 1);
      if (fn >= 0 && tokens[fn].kind == TokenKind::Word && !IsKeyword(tokens[fn]))
        return DottedStart(tokens, static_cast<size_t>(fn));
      return open;
    }
    default:
      return npos;
  }
}

// Last index of the primary expression that starts at index start; npos when none.
size_t OperandEnd(const Tokens& tokens, size_t start) {
  const Token& t = tokens[start];
  switch (t.kind) {
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::Param:
      return start;
    case TokenKind::QuotedIdent:
    case TokenKind::Word: {
      // CASE is tested before the keyword check, because it is in the keyword list and would
      // otherwise give npos.
      if (t.IsWord("CASE")) return MatchingEnd(tokens, start);
      if (IsKeyword(t)) return npos;
      const size_t last = DottedEnd(tokens, start);
      const size_t next = NextSignificant(tokens, last + 1);
      // A name followed by "(" is a call, and the operand runs to the matching ")".
      if (next != npos && tokens[next].IsSymbol("(")) return MatchingParen(tokens, next);
      return last;
    }
    case TokenKind::Symbol:
      return t.IsSymbol("(") ? MatchingParen(tokens, start) : npos;
    default:
      return npos;
  }
}

// Oracle ignores nulls in "||"; CONCAT does the same on both backends. A chain a || b || c
// becomes CONCAT(a, b, c). Chains next to arithmetic are left alone (precedence differs).
void RewriteConcatenation(Tokens& tokens) {
  // skipped counts the "||" tokens that could not be rewritten. Each scan restarts from the
  // beginning and skips that many, so a refused chain is not retried forever. A rewritten chain
  // loses its "||" tokens, so it is not found again.
  size_t skipped = 0;
  for (;;) {
    size_t p = npos, seen = 0;
    for (size_t i = 0; i < tokens.size(); ++i)
      if (tokens[i].IsSymbol("||") && seen++ == skipped) {
        p = i;
        break;
      }
    if (p == npos) return;
    const long leftEnd = PrevSignificant(tokens, static_cast<long>(p) - 1);
    const size_t first = leftEnd < 0 ? npos : OperandStart(tokens, static_cast<size_t>(leftEnd));
    std::vector<std::pair<size_t, size_t>> operands;
    bool ok = first != npos;
    if (ok) operands.emplace_back(first, static_cast<size_t>(leftEnd));
    size_t op = p;
    while (ok) {
      const size_t r = NextSignificant(tokens, op + 1);
      const size_t rEnd = r == npos ? npos : OperandEnd(tokens, r);
      // If any right-hand side is not a primary expression, for example a keyword or an operator,
      // the whole chain is abandoned.
      if (rEnd == npos) {
        ok = false;
        break;
      }
      operands.emplace_back(r, rEnd);
      const size_t next = NextSignificant(tokens, rEnd + 1);
      if (next == npos || !tokens[next].IsSymbol("||")) break;
      op = next;
    }
    if (ok) {
      // For "a + b || c", the token before b is "+", so the chain is counted as skipped and left
      // unchanged.
      const long before = PrevSignificant(tokens, static_cast<long>(first) - 1);
      const size_t after = NextSignificant(tokens, operands.back().second + 1);
      if ((before >= 0 && IsArithmetic(tokens[before])) ||
          (after != npos && IsArithmetic(tokens[after])))
        ok = false;
    }
    if (!ok) {
      ++skipped;
      continue;
    }
    // For a || b || c, this builds CONCAT(a, b, c): each operand is copied as written, with ", "
    // between operands.
    Tokens call{W("CONCAT"), S("(")};
    for (size_t k = 0; k < operands.size(); ++k) {
      if (k > 0) call.insert(call.end(), {S(","), Blank()});
      const Tokens part = Slice(tokens, operands[k].first, operands[k].second);
      call.insert(call.end(), part.begin(), part.end());
    }
    call.push_back(S(")"));
    // The range runs from the first operand to the last one, which removes every "||" and the
    // spacing between them.
    Replace(tokens, first, operands.back().second, call);
  }
}

// seq.NEXTVAL becomes a call of the backend's sequence function.
void RewriteSequences(Tokens& tokens, Backend backend) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].IsWord("NEXTVAL")) continue;
    const long dot = PrevSignificant(tokens, static_cast<long>(i) - 1);
    if (dot < 0 || !tokens[dot].IsSymbol(".")) continue;
    const long seq = PrevSignificant(tokens, dot - 1);
    if (seq < 0 || tokens[seq].kind != TokenKind::Word) continue;
    // PostgreSQL gets the name as written. SQLite gets it upper-cased, matching the upper-cased
    // NAME that RewriteSqliteSequenceDdl stores.
    const std::string name = tokens[seq].text;
    const std::string call = backend == Backend::PostgreSQL
                                 ? "nextval('" + name + "')"
                                 : "radod_nextval('" + ToUpperAscii(name) + "')";
    // The call becomes one Word token, so later passes see a single name. For example, "MY_SEQ .
    // NEXTVAL" becomes radod_nextval('MY_SEQ') on SQLite.
    Replace(tokens, static_cast<size_t>(seq), i, {W(call)});
    // The loop resumes at the inserted token, which is not NEXTVAL.
    i = static_cast<size_t>(seq);
  }
}

// SYSDATE (whole seconds) and SYSTIMESTAMP (milliseconds): the database's local time at the
// moment the statement runs (as in Oracle, not the start of the transaction). On SQLite
// CURRENT_DATE, which would be the UTC date as text, is the local date and time like SYSDATE.
void RewriteCurrentTime(Tokens& tokens, Backend backend) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    const bool sysdate = tokens[i].IsWord("SYSDATE") || (backend == Backend::SQLite && tokens[i].IsWord("CURRENT_DATE"));
    if (!sysdate && !tokens[i].IsWord("SYSTIMESTAMP")) continue;
    const long prev = PrevSignificant(tokens, static_cast<long>(i) - 1);
    const size_t next = NextSignificant(tokens, i + 1);
    // A qualified use (x.SYSDATE, a column) or a following "(" (a call) is left as written.
    if ((prev >= 0 && tokens[prev].IsSymbol(".")) || (next != npos && tokens[next].IsSymbol("(")))
      continue;
    if (backend == Backend::PostgreSQL)
      tokens[i] = W(sysdate ? "date_trunc('second', clock_timestamp())::timestamp"
                            : "date_trunc('milliseconds', clock_timestamp())::timestamp");
    else
      tokens[i] = W(sysdate ? "radod_sysdate()" : "radod_systimestamp()");
  }
}

// Splits the arguments of the call whose "(" is at open; each argument without its commas.
std::vector<Tokens> CallArguments(const Tokens& tokens, size_t open, size_t close) {
  // Arguments start as one empty list, so "f()" yields one empty argument. Only commas outside
  // nested parentheses split arguments.
  std::vector<Tokens> args(1);
  int depth = 0;
  for (size_t i = open + 1; i < close; ++i) {
    const Token& t = tokens[i];
    if (t.IsSymbol("(")) ++depth;
    if (t.IsSymbol(")")) --depth;
    if (depth == 0 && t.IsSymbol(",")) {
      args.emplace_back();
      continue;
    }
    args.back().push_back(t);
  }
  return args;
}

void Append(Tokens& out, std::initializer_list<Token> parts) {
  out.insert(out.end(), parts.begin(), parts.end());
}
void AppendParenthesised(Tokens& out, const Tokens& expr) {
  out.push_back(S("("));
  out.insert(out.end(), expr.begin(), expr.end());
  out.push_back(S(")"));
}

// DECODE(e, s1, r1, ..., [default]) compares with null equal to null, as Oracle does:
// CASE WHEN (e) IS NOT DISTINCT FROM (s1) THEN (r1) ... ELSE (default) END.
void RewriteDecode(Tokens& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].IsWord("DECODE")) continue;
    const size_t open = NextSignificant(tokens, i + 1);
    if (open == npos || !tokens[open].IsSymbol("(")) continue;
    const size_t close = MatchingParen(tokens, open);
    // An unmatched parenthesis ends the pass, and the rest of the statement stays as written.
    if (close == npos) return;
    std::vector<Tokens> args = CallArguments(tokens, open, close);
    // A call with fewer than three arguments is not rewritten.
    if (args.size() < 3) continue;
    // DECODE calls nested in the arguments are rewritten before the arguments are copied into the
    // CASE.
    for (Tokens& a : args) RewriteDecode(a);
    Tokens out{W("CASE")};
    size_t k = 1;
    // Pairs start at index 1. DECODE(e, 1, 'a', 2, 'b', 'z') has 6 arguments: pairs at k = 1 and
    // 3, then k = 5 is the ELSE. With 5 arguments k reaches 5 = size, so there is no ELSE and an
    // unmatched row gives null.
    for (; k + 1 < args.size(); k += 2) {
      Append(out, {Blank(), W("WHEN"), Blank()});
      // The first argument's tokens are copied into every WHEN.
      AppendParenthesised(out, args[0]);
      Append(out, {Blank(), W("IS"), Blank(), W("NOT"), Blank(), W("DISTINCT"), Blank(), W("FROM"),
                   Blank()});
      AppendParenthesised(out, args[k]);
      Append(out, {Blank(), W("THEN"), Blank()});
      AppendParenthesised(out, args[k + 1]);
    }
    if (k < args.size()) {
      Append(out, {Blank(), W("ELSE"), Blank()});
      AppendParenthesised(out, args[k]);
    }
    Append(out, {Blank(), W("END")});
    // After the replacement, index i holds CASE. The new tokens contain no DECODE, so the loop
    // moves past them.
    Replace(tokens, i, close, out);
  }
}

// Renames a function whose name is followed by "(".
void RenameFunction(Tokens& tokens, std::string_view from, std::string_view to) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].IsWord(from)) continue;
    const long prev = PrevSignificant(tokens, static_cast<long>(i) - 1);
    const size_t next = NextSignificant(tokens, i + 1);
    // Only a word followed by "(" and not after "." is renamed. So NVL(a, b) becomes COALESCE(a,
    // b), while t.NVL, a column, is kept. The new name, even "radod_ora.to_date", is a single word
    // token.
    if (next != npos && tokens[next].IsSymbol("(") && !(prev >= 0 && tokens[prev].IsSymbol(".")))
      tokens[i].text = std::string(to);
  }
}

// End of the query level that contains index i: the ")" that closes it, or the end of the
// statement (before a closing ";").
size_t LevelEnd(const Tokens& tokens, size_t i) {
  // The depth goes negative at the ")" that closes the enclosing parenthesis. Without one, the
  // result is the index just past the last significant token that is not ";", so an insertion
  // there lands before a trailing semicolon.
  int depth = 0;
  for (size_t k = i; k < tokens.size(); ++k) {
    if (tokens[k].IsSymbol("(")) ++depth;
    if (tokens[k].IsSymbol(")") && --depth < 0) return k;
  }
  long last = PrevSignificant(tokens, static_cast<long>(tokens.size()) - 1);
  while (last >= 0 && tokens[last].IsSymbol(";")) last = PrevSignificant(tokens, last - 1);
  return static_cast<size_t>(last + 1);
}

// ROWNUM: a condition "WHERE/AND ROWNUM < n" (or <=, =) becomes LIMIT at the end of its query
// level; ROWNUM as a value becomes the row number in the order the rows come.
void RewriteRownum(Tokens& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].IsWord("ROWNUM")) continue;
    const long prev = PrevSignificant(tokens, static_cast<long>(i) - 1);
    const size_t op = NextSignificant(tokens, i + 1);
    const size_t num = op == npos ? npos : NextSignificant(tokens, op + 1);
    const bool condition =
        prev >= 0 && IsOneOfWords(tokens[prev], {"WHERE", "AND"}) && num != npos &&
        tokens[num].kind == TokenKind::Number &&
        (tokens[op].IsSymbol("<") || tokens[op].IsSymbol("<=") || tokens[op].IsSymbol("="));
    if (!condition) {
      // Every other use, such as ROWNUM in a select list or ROWNUM > 5, becomes a window row
      // number.
      Replace(tokens, i, i, Tokenize("ROW_NUMBER() OVER ()"));
      continue;
    }
    // A number that does not parse counts as 0.
    const long n = TryParseInt(tokens[num].text).value_or(0);
    // With n = 5, "< 5" gives LIMIT 4 and "<= 5" gives LIMIT 5. For "=", "= 1" gives LIMIT 1 and
    // any other number gives 0. The std::max below turns "< 0", which gives -1, into LIMIT 0.
    long limit = tokens[op].IsSymbol("<") ? n - 1 : n;
    if (tokens[op].IsSymbol("=")) limit = n == 1 ? 1 : 0;
    // The insertion point is at or after num, so prev, i, op and num remain valid for the removal
    // below.
    const size_t end = LevelEnd(tokens, i);
    tokens.insert(tokens.begin() + static_cast<long>(end),
                  {Blank(),
                   W("LIMIT"),
                   Blank(),
                   {TokenKind::Number, std::to_string(std::max(0L, limit))},
                   Blank()});
    const size_t after = NextSignificant(tokens, num + 1);
    // "WHERE ROWNUM < 5 AND x = 1" loses "ROWNUM < 5 AND", which leaves "WHERE x = 1". Otherwise
    // the preceding WHERE or AND goes with the condition, so "AND ROWNUM < 5" or a lone "WHERE
    // ROWNUM < 5" disappears whole.
    if (tokens[prev].IsWord("WHERE") && after != npos && tokens[after].IsWord("AND"))
      Replace(tokens, i, after, {});
    else
      Replace(tokens, static_cast<size_t>(prev), num, {});
    // The loop resumes at prev, which now holds the first token after the removed part.
    i = static_cast<size_t>(prev);
  }
}

// PostgreSQL wants an alias on every subquery in FROM; Oracle does not.
void AliasSubqueries(Tokens& tokens) {
  // The counter gives distinct names radod_sub1, radod_sub2 and so on within one statement.
  int counter = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!IsOneOfWords(tokens[i], {"FROM", "JOIN"})) continue;
    const size_t open = NextSignificant(tokens, i + 1);
    if (open == npos || !tokens[open].IsSymbol("(")) continue;
    const size_t inner = NextSignificant(tokens, open + 1);
    if (inner == npos || !IsOneOfWords(tokens[inner], {"SELECT", "WITH"})) continue;
    const size_t close = MatchingParen(tokens, open);
    if (close == npos) return;
    const size_t after = NextSignificant(tokens, close + 1);
    // Any name after the ")" that does not start a clause counts as an alias. "(SELECT ...) AS x"
    // counts too, because AS is a word outside EndsFromItem.
    const bool hasAlias =
        after != npos &&
        (tokens[after].kind == TokenKind::Word || tokens[after].kind == TokenKind::QuotedIdent) &&
        !EndsFromItem(tokens[after]);
    if (!hasAlias)
      tokens.insert(tokens.begin() + static_cast<long>(close) + 1,
                    {Blank(), W("radod_sub" + std::to_string(++counter))});
  }
}

// "UPDATE T A SET A.X = ..." becomes "UPDATE T AS A SET X = ..." (and "DELETE FROM T A" gets
// its AS): both backends need AS there, and neither takes a qualified SET target.
void RewriteDmlAlias(Tokens& tokens) {
  const size_t first = NextSignificant(tokens, 0);
  if (first == npos) return;
  size_t table = npos;
  if (tokens[first].IsWord("UPDATE")) table = NextSignificant(tokens, first + 1);
  if (tokens[first].IsWord("DELETE")) {
    const size_t from = NextSignificant(tokens, first + 1);
    if (from != npos && tokens[from].IsWord("FROM")) table = NextSignificant(tokens, from + 1);
  }
  if (table == npos || tokens[table].kind != TokenKind::Word) return;
  // This skips a schema-qualified table name, so the alias is looked for after its last part.
  const size_t tableEnd = DottedEnd(tokens, table);
  const size_t alias = NextSignificant(tokens, tableEnd + 1);
  // Nothing is done when there is no alias, when AS is already written, or when the next word
  // starts the SET or WHERE clause.
  if (alias == npos || tokens[alias].kind != TokenKind::Word ||
      IsOneOfWords(tokens[alias], {"SET", "WHERE", "AS"}))
    return;
  const std::string aliasName = tokens[alias].text;
  tokens.insert(tokens.begin() + static_cast<long>(alias), {W("AS"), Blank()});
  if (!tokens[first].IsWord("UPDATE")) return;
  // The insertion moved the alias to alias + 2, so the search for SET starts just after it.
  const size_t set = NextSignificant(tokens, alias + 2 + 1);
  if (set == npos || !tokens[set].IsWord("SET")) return;
  int depth = 0;
  bool atTarget = true;
  // atTarget is true at the first assignment and after each top-level comma. So only the name left
  // of each "=" loses its qualifier: "SET A.X = A.Y" becomes "SET X = A.Y".
  for (size_t k = set + 1; k < tokens.size(); ++k) {
    Token& t = tokens[k];
    if (t.kind == TokenKind::Space || t.kind == TokenKind::Comment) continue;
    if (t.IsSymbol("(")) ++depth;
    if (t.IsSymbol(")")) --depth;
    if (depth == 0 && t.IsWord("WHERE")) break;
    if (depth == 0 && t.IsSymbol(",")) {
      atTarget = true;
      continue;
    }
    if (atTarget && t.kind == TokenKind::Word && IEquals(t.text, aliasName)) {
      const size_t dot = NextSignificant(tokens, k + 1);
      if (dot != npos && tokens[dot].IsSymbol(".")) {
        tokens.erase(tokens.begin() + static_cast<long>(k),
                     tokens.begin() + static_cast<long>(dot) + 1);
        // The next step revisits index k, which now holds the column name. atTarget will already
        // be false then, so a column spelled like the alias is kept.
        --k;
      }
    }
    atTarget = false;
  }
}

// Oracle column types in PostgreSQL terms; in table definitions text columns get the binary
// collation so that ordering and the sort-last sentinel work bytewise.
void RewritePgTypes(Tokens& tokens) {
  const size_t first = NextSignificant(tokens, 0);
  // Only CREATE and ALTER statements get the COLLATE clauses; the type renames apply to every
  // statement.
  const bool ddl = first != npos && IsOneOfWords(tokens[first], {"CREATE", "ALTER"});
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.kind != TokenKind::Word) continue;
    const long prev = PrevSignificant(tokens, static_cast<long>(i) - 1);
    // A qualified word such as t.DATE is a column, not a type.
    if (prev >= 0 && tokens[prev].IsSymbol(".")) continue;
    const size_t next = NextSignificant(tokens, i + 1);
    if (t.IsWord("DATE")) {
      // DATE becomes TIMESTAMP(3) unless it prefixes a string, which makes it a typed literal such
      // as DATE '...'.
      if (next == npos || tokens[next].kind != TokenKind::String) t.text = "TIMESTAMP(3)";
    } else if (t.IsWord("NUMBER")) {
      t.text = "NUMERIC";
    } else if (t.IsWord("CLOB") || t.IsWord("NCLOB")) {
      t.text = "TEXT";
    } else if (t.IsWord("BLOB")) {
      t.text = "BYTEA";
    } else if (ddl && IsOneOfWords(t, {"VARCHAR2", "NVARCHAR2", "VARCHAR", "CHAR", "NCHAR"})) {
      if (t.IsWord("VARCHAR2") || t.IsWord("NVARCHAR2")) t.text = "VARCHAR";
      if (t.IsWord("NCHAR")) t.text = "CHAR";
      size_t last = i;
      // A length in parentheses keeps the COLLATE after it: NAME VARCHAR2(40) becomes NAME
      // VARCHAR(40) COLLATE "C". A COLLATE already written is kept.
      if (next != npos && tokens[next].IsSymbol("(")) last = MatchingParen(tokens, next);
      if (last == npos) return;
      const size_t after = NextSignificant(tokens, last + 1);
      if (after == npos || !tokens[after].IsWord("COLLATE"))
        tokens.insert(tokens.begin() + static_cast<long>(last) + 1,
                      {Blank(), W("COLLATE"), Blank(), {TokenKind::QuotedIdent, "\"C\""}});
    }
  }
}

// Oracle's sequence options that PostgreSQL spells differently or does not know.
void RewritePgSequenceDdl(Tokens& tokens) {
  const size_t first = NextSignificant(tokens, 0);
  const size_t second = first == npos ? npos : NextSignificant(tokens, first + 1);
  if (second == npos || !tokens[first].IsWord("CREATE") || !tokens[second].IsWord("SEQUENCE"))
    return;
  for (size_t i = second + 1; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (IsOneOfWords(t, {"NOCACHE", "NOORDER", "ORDER"})) {
      // Dropped options become blanks instead of being erased, so indices stay valid during the
      // loop.
      t = Blank();
    } else if (IsOneOfWords(t, {"NOCYCLE", "NOMAXVALUE", "NOMINVALUE"})) {
      // The "NO" prefix is cut off and written as its own word: NOCYCLE becomes "NO CYCLE".
      t.text = "NO " + ToUpperAscii(std::string_view(t.text).substr(2));
    } else if (IsOneOfWords(t, {"MAXVALUE", "MINVALUE"})) {
      const size_t v = NextSignificant(tokens, i + 1);
      // A value of more than 18 digits may not fit PostgreSQL's 64-bit sequence range, so the
      // option and its value are both blanked and the server's default applies.
      if (v != npos && tokens[v].kind == TokenKind::Number && tokens[v].text.size() > 18) {
        t = Blank();
        tokens[v] = Blank();
      }
    }
  }
}

// SQLite has no sequences: CREATE/DROP SEQUENCE maintain a row of the counter table.
void RewriteSqliteSequenceDdl(Tokens& tokens) {
  const size_t first = NextSignificant(tokens, 0);
  const size_t second = first == npos ? npos : NextSignificant(tokens, first + 1);
  const size_t nameAt = second == npos ? npos : NextSignificant(tokens, second + 1);
  if (nameAt == npos || !tokens[second].IsWord("SEQUENCE") ||
      tokens[nameAt].kind != TokenKind::Word)
    return;
  // The name is stored upper-cased, matching the upper-cased argument that RewriteSequences writes
  // for SQLite.
  const std::string name = ToUpperAscii(tokens[nameAt].text);
  const std::string table(kSequenceTable);
  if (tokens[first].IsWord("DROP")) {
    // The whole statement is replaced: DROP SEQUENCE s becomes DELETE FROM RADOD_SEQUENCE WHERE
    // NAME = 'S'.
    tokens = Tokenize("DELETE FROM " + table + " WHERE NAME = '" + name + "'");
    return;
  }
  if (!tokens[first].IsWord("CREATE")) return;
  // Missing START or INCREMENT options leave both values at 1.
  int64_t start = 1, step = 1;
  for (size_t i = nameAt + 1; i < tokens.size(); ++i) {
    int64_t* target = nullptr;
    size_t v = NextSignificant(tokens, i + 1);
    if (tokens[i].IsWord("START") || tokens[i].IsWord("INCREMENT")) {
      target = tokens[i].IsWord("START") ? &start : &step;
      if (v != npos && IsOneOfWords(tokens[v], {"WITH", "BY"})) v = NextSignificant(tokens, v + 1);
    }
    if (!target || v == npos) continue;
    bool negative = false;
    // A minus sign arrives as its own symbol token before the number.
    if (tokens[v].IsSymbol("-")) {
      negative = true;
      v = NextSignificant(tokens, v + 1);
    }
    if (v != npos)
      if (auto n = TryParseInt(tokens[v].text)) *target = negative ? -*n : *n;
  }
  // VAL is stored one step before the start. START WITH 100 INCREMENT BY 10 gives VAL 90 and STEP
  // 10, and the defaults give VAL 0 and STEP 1.
  tokens = Tokenize("INSERT INTO " + table + " (NAME, VAL, STEP) VALUES ('" + name + "', " +
                    std::to_string(start - step) + ", " + std::to_string(step) + ")");
}

}  // namespace

// The backend-specific passes run first, and the shared ones after. For CREATE or DROP SEQUENCE on
// SQLite, the first pass replaces the whole token list, so the shared passes then see the
// generated INSERT or DELETE.
Tokens TranslateOracleForms(Tokens tokens, Backend backend) {
  if (backend == Backend::SQLite) {
    RewriteSqliteSequenceDdl(tokens);
  } else {
    RewritePgSequenceDdl(tokens);
    RewritePgTypes(tokens);
    RewriteDecode(tokens);
    RenameFunction(tokens, "NVL", "COALESCE");
    RenameFunction(tokens, "TO_DATE", std::string(kPgDialectSchema) + ".to_date");
    AliasSubqueries(tokens);
  }
  RewriteSequences(tokens, backend);
  RewriteCurrentTime(tokens, backend);
  RewriteConcatenation(tokens);
  RewriteRownum(tokens);
  RewriteDmlAlias(tokens);
  return tokens;
}

}  // namespace radod::data::db

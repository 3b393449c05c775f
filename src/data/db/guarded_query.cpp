// Guarded queries: the checks every backend shares (one statement, no parameters, on
// PostgreSQL the function allow-list over the tokens), the read-only transaction around the
// driver's run and the column names.
#include "data/db/guarded_query.h"

#include <algorithm>
#include <array>

#include "common/text.h"
#include "data/db/dialect.h"
#include "data/db/sql_lexer.h"

namespace radod::data::db {
namespace {

// Functions a query of the desktop tool uses: aggregates, window functions, text, number
// and date routines, and the dialect's own. Nothing that reads files, changes settings,
// takes locks, sleeps or reaches outside the database.
constexpr std::array kAllowedFunctions = {"abs",          "age",           "ascii",
                                          "avg",          "btrim",         "ceil",
                                          "ceiling",      "char",          "char_length",
                                          "chr",          "coalesce",      "concat",
                                          "concat_ws",    "count",         "cume_dist",
                                          "date",         "date_part",     "date_trunc",
                                          "datetime",     "decode",        "dense_rank",
                                          "first_value",  "floor",         "glob",
                                          "greatest",     "group_concat",  "ifnull",
                                          "iif",          "initcap",       "instr",
                                          "julianday",    "lag",           "last_value",
                                          "lead",         "least",         "left",
                                          "length",       "like",          "lower",
                                          "lpad",         "ltrim",         "max",
                                          "min",          "mod",           "nth_value",
                                          "ntile",        "nullif",        "nvl",
                                          "percent_rank", "position",      "power",
                                          "printf",       "radod_sysdate", "radod_systimestamp",
                                          "rank",         "replace",       "right",
                                          "round",        "row_number",    "rpad",
                                          "rtrim",        "sign",          "sqrt",
                                          "strftime",     "string_agg",    "strpos",
                                          "substr",       "substring",     "sum",
                                          "time",         "to_char",       "to_date",
                                          "to_number",    "to_timestamp",  "total",
                                          "translate",    "trim",          "trunc",
                                          "typeof",       "unicode",       "upper"};

struct SecretColumn {
  std::string_view table, column;
};
constexpr std::array kSecretColumns = {SecretColumn{"SES", "SID"}, SecretColumn{"USR", "GSL"},
                                       SecretColumn{"USR_GSL", "GSL"}};

// Words of the language that a parenthesis may follow without making a function call.
constexpr std::array kWordsBeforeParenthesis = {
    "all",       "and",       "any",       "array",     "as",     "between", "bit",      "by",
    "case",      "cast",      "char",      "character", "cube",   "decimal", "distinct", "else",
    "except",    "exists",    "extract",   "fetch",     "filter", "float",   "from",     "grouping",
    "having",    "in",        "intersect", "interval",  "is",     "join",    "lateral",  "like",
    "limit",     "not",       "numeric",   "offset",    "on",     "or",      "over",     "overlay",
    "precision", "recursive", "rollup",    "row",       "select", "sets",    "some",     "then",
    "time",      "timestamp", "union",     "using",     "values", "varchar", "varying",  "when",
    "where",     "with",      "within"};

template <size_t N>
bool Contains(const std::array<const char*, N>& words, std::string_view word) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return IEquals(w, word); });
}

[[noreturn]] void Refuse(std::string detail) {
  throw EGuardedQuery(ec::SqlNotAllowed, std::move(detail));
}

// One statement, no parameters, a query from its first word.
void CheckShape(const Tokens& tokens) {
  const size_t first = NextSignificant(tokens, 0);
  if (first == std::string::npos) Refuse("empty statement");
  const Token& head = tokens[first];
  if (!head.IsWord("SELECT") && !head.IsWord("WITH") && !head.IsSymbol("("))
    Refuse("not a query: " + head.text);
  for (size_t i = first; i < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::Param) Refuse("parameter " + tokens[i].text);
    if (tokens[i].IsSymbol(";") && NextSignificant(tokens, i + 1) != std::string::npos)
      Refuse("more than one statement");
  }
}

bool IsCommonTableName(const Tokens& tokens, size_t word, size_t open) {
  const long before = PrevSignificant(tokens, static_cast<long>(word) - 1);
  if (before < 0) return false;
  const Token& b = tokens[static_cast<size_t>(before)];
  if (!b.IsWord("WITH") && !b.IsWord("RECURSIVE") && !b.IsSymbol(",")) return false;
  const size_t close = MatchingParen(tokens, open);
  if (close == std::string::npos) return false;
  size_t next = NextSignificant(tokens, close + 1);
  if (next == std::string::npos || !tokens[next].IsWord("AS")) return false;
  next = NextSignificant(tokens, next + 1);
  while (next != std::string::npos &&
         (tokens[next].IsWord("NOT") || tokens[next].IsWord("MATERIALIZED")))
    next = NextSignificant(tokens, next + 1);
  return next != std::string::npos && tokens[next].IsSymbol("(");
}

// On PostgreSQL: every name written before a parenthesis is a word of the language, a type,
// a common table or alias column list, or a function of the allow-list (in the catalogue or
// the dialect's schema). Strings whose quotes the token reader could take otherwise than the
// server (escape strings, dollar quoting) are refused outright.
void CheckPostgresFunctions(const Tokens& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.IsSymbol("$")) Refuse("dollar quoting");
    if (t.kind == TokenKind::String && i > 0 && tokens[i - 1].kind == TokenKind::Word)
      Refuse("prefixed string " + tokens[i - 1].text);
    if (t.kind != TokenKind::Word && t.kind != TokenKind::QuotedIdent) continue;
    const size_t next = NextSignificant(tokens, i + 1);
    if (next == std::string::npos || !tokens[next].IsSymbol("(")) continue;
    if (t.kind == TokenKind::QuotedIdent) Refuse("function " + t.text);
    const long before = PrevSignificant(tokens, static_cast<long>(i) - 1);
    const Token* prev = before >= 0 ? &tokens[static_cast<size_t>(before)] : nullptr;
    if (prev && (prev->IsWord("AS") || prev->IsSymbol("::"))) continue;  // a type or an alias
    if (prev && prev->IsSymbol(".")) {
      const long schema = PrevSignificant(tokens, before - 1);
      if (schema < 0 || !(tokens[static_cast<size_t>(schema)].IsWord("pg_catalog") ||
                          tokens[static_cast<size_t>(schema)].IsWord(kPgDialectSchema)))
        Refuse("function in another schema: " + t.text);
    } else if (Contains(kWordsBeforeParenthesis, t.text) || IsCommonTableName(tokens, i, next)) {
      continue;
    }
    if (!IsAllowedQueryFunction(t.text)) Refuse("function " + t.text);
  }
}

// Session-level advisory locks outlive a rollback. The server takes none of its own, so
// after a guarded run on PostgreSQL every one the query may have taken is let go, and the
// pooled connection holds no lock into the next call.
struct SessionLockRelease {
  Connection& connection;
  ~SessionLockRelease() {
    if (connection.GetBackend() != Backend::PostgreSQL) return;
    try {
      connection.Execute("SELECT pg_advisory_unlock_all()");
    } catch (...) {
      // A connection that cannot run this is lost; the pool replaces it.
    }
  }
};

std::string Unquote(std::string_view quoted) {
  std::string out;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    out.push_back(quoted[i]);
    if (quoted[i] == '"' && quoted[i + 1] == '"') ++i;
  }
  return out;
}

}  // namespace

bool IsAllowedQueryFunction(std::string_view name) { return Contains(kAllowedFunctions, name); }

bool IsSecretColumn(std::string_view table, std::string_view column) {
  return std::any_of(kSecretColumns.begin(), kSecretColumns.end(), [&](const SecretColumn& s) {
    return IEquals(s.table, table) && IEquals(s.column, column);
  });
}

QueryRows RunGuardedQuery(Connection& connection, std::string_view sql) {
  const Tokens tokens = Tokenize(sql);
  CheckShape(tokens);
  if (connection.GetBackend() == Backend::PostgreSQL) CheckPostgresFunctions(tokens);
  const Tokens translated = TranslateOracleForms(tokens, connection.GetBackend());
  if (connection.InTransaction()) throw RadodError(ec::DbTransactionActive);

  QueryRows result;
  {
    SessionLockRelease releaseLocks{connection};
    // Never committed: whatever the query did to the session's settings goes with the rollback.
    Transaction readOnly(connection, TransactionMode::ReadOnly);
    try {
      result = connection.RunGuarded(Join(translated));
    } catch (const EGuardedQuery&) {
      throw;
    } catch (const RadodError& e) {
      if (e.Name() == ec::DbConnectionLost.name) throw;
      throw EGuardedQuery(ec::SqlFailed, e.what());
    }
  }
  std::vector<std::string> quoted;
  for (const Token& t : tokens)
    if (t.kind == TokenKind::QuotedIdent) quoted.push_back(Unquote(t.text));
  for (ColumnInfo& c : result.columns)
    if (std::find(quoted.begin(), quoted.end(), c.name) == quoted.end())
      c.name = ToUpperAscii(c.name);
  return result;
}

}  // namespace radod::data::db

// SQL tokenizer: string literals, quoted identifiers and comments are single tokens, so that
// nothing inside them is ever taken for a parameter or a dialect form.
#include "data/db/sql_lexer.h"

#include "common/text.h"

namespace radod::data::db {
namespace {

// Bytes 0x80 and above count as letters, so every byte of a multi-byte UTF-8 character stays
// inside one word.
bool IsWordStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
// After the first character, a word may also contain digits, '$' and '#'.
bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The text comparison ignores case through IEquals, so IsWord("select") matches "SELECT".
bool Token::Is(TokenKind k, std::string_view t) const { return kind == k && IEquals(text, t); }

// Each branch advances i by at least one and adds exactly the characters it passed over. The
// tokens therefore cover the input with no gap or overlap, and Join gives back the same text.
Tokens Tokenize(std::string_view sql) {
  Tokens out;
  size_t i = 0;
  const size_t n = sql.size();
  auto add = [&](TokenKind kind, size_t start) {
    out.push_back({kind, std::string(sql.substr(start, i - start))});
  };
  while (i < n) {
    const size_t start = i;
    const char c = sql[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      while (i < n && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n' ||
                       sql[i] == '\f' || sql[i] == '\v'))
        ++i;
      add(TokenKind::Space, start);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      // A line comment stops before the line break; the break then becomes part of a Space token.
      add(TokenKind::Comment, start);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      // An unterminated block comment runs to the end of the text.
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
      add(TokenKind::Comment, start);
    } else if (c == '\'' || c == '"') {
      ++i;
      while (i < n) {
        // A doubled quote inside the literal is an escaped quote and does not end it, so 'it''s'
        // is one String token. An unterminated literal runs to the end of the text.
        if (sql[i] == c) {
          if (i + 1 < n && sql[i + 1] == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      add(c == '\'' ? TokenKind::String : TokenKind::QuotedIdent, start);
    } else if (c == ':' && i + 1 < n && IsWordStart(sql[i + 1]) && !(i > 0 && sql[i - 1] == ':')) {
      // A colon starts a parameter only when a letter, '_' or high byte follows and the previous
      // character is not a colon, so neither colon of x::int begins one.
      ++i;
      while (i < n && IsWordChar(sql[i])) ++i;
      add(TokenKind::Param, start);
    } else if (IsWordStart(c)) {
      while (i < n && IsWordChar(sql[i])) ++i;
      add(TokenKind::Word, start);
    } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(sql[i + 1]))) {
      while (i < n && (IsDigit(sql[i]) || sql[i] == '.')) ++i;
      // An exponent is taken only when a digit, or a sign and then a digit, follows the 'e'.
      // "1.5e+3" is one Number, while in "2e" the 'e' becomes a Word.
      if (i < n && (sql[i] == 'e' || sql[i] == 'E') && i + 1 < n &&
          (IsDigit(sql[i + 1]) ||
           ((sql[i + 1] == '+' || sql[i + 1] == '-') && i + 2 < n && IsDigit(sql[i + 2])))) {
        i += 2;
        while (i < n && IsDigit(sql[i])) ++i;
      }
      add(TokenKind::Number, start);
    } else {
      // These two-character operators become one Symbol; any other character is a Symbol on its
      // own.
      static constexpr std::string_view kTwoChar[] = {"||", "::", "<=", ">=", "<>", "!=", ":="};
      bool two = false;
      if (i + 1 < n)
        for (std::string_view op : kTwoChar)
          if (sql.substr(i, 2) == op) two = true;
      i += two ? 2 : 1;
      add(TokenKind::Symbol, start);
    }
  }
  return out;
}

std::string Join(const Tokens& tokens) {
  std::string out;
  for (const Token& t : tokens) out += t.text;
  return out;
}

// Returns npos when only blanks and comments follow, and also when from is past the end.
size_t NextSignificant(const Tokens& tokens, size_t from) {
  for (size_t i = from; i < tokens.size(); ++i)
    if (tokens[i].kind != TokenKind::Space && tokens[i].kind != TokenKind::Comment) return i;
  return std::string::npos;
}

// The scan starts at from itself and moves backward; it returns -1 when no significant token
// exists.
long PrevSignificant(const Tokens& tokens, long from) {
  for (long i = from; i >= 0; --i)
    if (tokens[i].kind != TokenKind::Space && tokens[i].kind != TokenKind::Comment) return i;
  return -1;
}

// Parentheses inside strings, quoted identifiers and comments belong to those tokens and are not
// counted. The token at open is expected to be "(", and the result is where the depth returns to
// zero. In "(a,(b))", starting at the first "(" gives the index of the last ")".
size_t MatchingParen(const Tokens& tokens, size_t open) {
  int depth = 0;
  for (size_t i = open; i < tokens.size(); ++i) {
    if (tokens[i].IsSymbol("(")) ++depth;
    if (tokens[i].IsSymbol(")") && --depth == 0) return i;
  }
  return std::string::npos;
}

}  // namespace radod::data::db

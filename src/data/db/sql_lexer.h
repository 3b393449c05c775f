// Splits an SQL text into tokens that keep every character of the original, so that the
// parameter and dialect rewriting can work on tokens and glue the text back together.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace radod::data::db {

enum class TokenKind {
  Space,        // blanks, tabs, line breaks
  Comment,      // -- to end of line, or /* ... */
  Word,         // identifier or keyword
  QuotedIdent,  // "..."
  String,       // '...' with '' inside
  Number,       // 12, 1.5, .5
  Param,        // :NAME (text holds the colon)
  Symbol,       // operators and punctuation: ( ) , . ; || :: <= >= <> != and single characters
};

struct Token {
  TokenKind kind;
  std::string text;

  bool Is(TokenKind k, std::string_view t) const;  // kind and text (case-insensitive)
  bool IsWord(std::string_view w) const { return Is(TokenKind::Word, w); }
  bool IsSymbol(std::string_view s) const { return Is(TokenKind::Symbol, s); }
};

using Tokens = std::vector<Token>;

Tokens Tokenize(std::string_view sql);
std::string Join(const Tokens& tokens);

// Index of the next/previous token that is neither blank nor comment, or npos/-1.
size_t NextSignificant(const Tokens& tokens, size_t from);
long PrevSignificant(const Tokens& tokens, long from);
// Index of the ")" matching the "(" at open, or npos when unbalanced.
size_t MatchingParen(const Tokens& tokens, size_t open);

}  // namespace radod::data::db

// Replaces ":NAME" tokens by numbered markers; one number per distinct name.
#include "data/db/sql_params.h"

#include <algorithm>

#include "common/text.h"

namespace radod::data::db {

// Each Param token becomes a marker numbered by where its name sits in names; other tokens are
// copied as they are. ":a = :b or :A" gives "$1 = $2 or $1" with names A and B.
PositionalSql ToPositional(const Tokens& tokens, ParamStyle style) {
  PositionalSql out;
  for (const Token& t : tokens) {
    if (t.kind != TokenKind::Param) {
      out.sql += t.text;
      continue;
    }
    // The colon is dropped and the name is upper-cased, so ":id" and ":ID" are the same parameter.
    const std::string name = ToUpperAscii(std::string_view(t.text).substr(1));
    auto it = std::find(out.names.begin(), out.names.end(), name);
    // For a new name, find returns end, so the number is names.size()+1, the position the name
    // takes once pushed.
    size_t number = static_cast<size_t>(it - out.names.begin()) + 1;
    if (it == out.names.end()) out.names.push_back(name);
    out.sql += style == ParamStyle::QuestionNumber ? '?' : '$';
    out.sql += std::to_string(number);
  }
  return out;
}

}  // namespace radod::data::db

// The system's ":NAME" parameters: finds them in a statement (names compared without
// regard to case, a name may occur several times) and writes the positional form a driver
// understands ("?1" for SQLite, "$1" for PostgreSQL).
#pragma once

#include <string>
#include <vector>

#include "data/db/sql_lexer.h"

namespace radod::data::db {

enum class ParamStyle { QuestionNumber, DollarNumber };

struct PositionalSql {
  std::string sql;                 // the text with positional markers
  std::vector<std::string> names;  // distinct names in upper case, by first occurrence; marker k
                                   // (1-based) stands for names[k-1]
};

PositionalSql ToPositional(const Tokens& tokens, ParamStyle style);

}  // namespace radod::data::db

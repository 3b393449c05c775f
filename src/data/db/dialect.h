// The dialect layer: the system writes its SQL in the Oracle forms (NVL, DECODE, TO_DATE,
// TRUNC, seq.NEXTVAL, SYSDATE, DUAL, ROWNUM, "||", Oracle column types); this rewrites a
// statement so that it runs on SQLite or PostgreSQL with the same meaning.
#pragma once

#include <string>
#include <string_view>

#include "data/db/sql_lexer.h"

namespace radod::data::db {

enum class Backend { SQLite, PostgreSQL };

// The system's "character 255" that filter and range texts append as a sort-last sentinel.
// Text is UTF-8 and compared bytewise (binary collation on both backends), so the sentinel
// is U+FFFF, whose bytes EF BF BF sort after every character of the system's texts.
inline constexpr std::string_view kSortLastChar = "\xEF\xBF\xBF";

// Name of the SQLite table that emulates sequences (one counter row per sequence).
inline constexpr std::string_view kSequenceTable = "RADOD_SEQUENCE";
// PostgreSQL schema holding the dialect's functions and the DUAL view.
inline constexpr std::string_view kPgDialectSchema = "radod_ora";

// Rewrites the Oracle forms of one statement for the backend. Text inside literals, quoted
// names and comments is never touched; parameters stay as they are.
Tokens TranslateOracleForms(Tokens tokens, Backend backend);

}  // namespace radod::data::db

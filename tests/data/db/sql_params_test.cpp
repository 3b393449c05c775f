// The ":NAME" parameters: which texts are parameters and how they become positional markers.
#include "data/db/sql_params.h"

#include <gtest/gtest.h>

namespace radod::data::db {
namespace {

struct ParamCase {
  const char* sql;
  const char* sqlite;  // positional text for SQLite
  std::vector<std::string> names;
};

TEST(SqlParams, FindsParametersOutsideLiteralsCommentsAndCasts) {
  const ParamCase cases[] = {
      {"SELECT * FROM T WHERE A = :A", "SELECT * FROM T WHERE A = ?1", {"A"}},
      // the same name in any case is one parameter
      {"WHERE KTC.DAN <= :Dan AND (KTC.DanPrk IS NULL OR KTC.DanPrk > :DAN)",
       "WHERE KTC.DAN <= ?1 AND (KTC.DanPrk IS NULL OR KTC.DanPrk > ?1)",
       {"DAN"}},
      {"(SfTrg = :SfTrg OR :SfTrg = 0) AND SfVp = :SfVp",
       "(SfTrg = ?1 OR ?1 = 0) AND SfVp = ?2",
       {"SFTRG", "SFVP"}},
      // a colon inside literals, quoted names and comments is text
      {"SELECT '12:30', 'a :X b', \":Y\" FROM T -- :Z\n WHERE B = :B /* :C */",
       "SELECT '12:30', 'a :X b', \":Y\" FROM T -- :Z\n WHERE B = ?1 /* :C */",
       {"B"}},
      // quotes doubled inside a literal do not end it
      {"SELECT 'it''s :X' FROM T WHERE C=:C", "SELECT 'it''s :X' FROM T WHERE C=?1", {"C"}},
      // PostgreSQL casts are not parameters
      {"SELECT x::text, :P::integer FROM T", "SELECT x::text, ?1::integer FROM T", {"P"}},
      // names with digits and underscores; a lone colon stays
      {"VALUES (:ID_1, :New, : , :a2)", "VALUES (?1, ?2, : , ?3)", {"ID_1", "NEW", "A2"}},
      {"SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL", {}},
  };
  for (const ParamCase& c : cases) {
    const PositionalSql out = ToPositional(Tokenize(c.sql), ParamStyle::QuestionNumber);
    EXPECT_EQ(out.sql, c.sqlite) << c.sql;
    EXPECT_EQ(out.names, c.names) << c.sql;
  }
}

TEST(SqlParams, PostgresMarkersNumberDistinctNames) {
  const PositionalSql out =
      ToPositional(Tokenize("UPDATE ST SET St = :New WHERE SfSt = :SfSt AND (SfKng = :SfKng OR "
                            ":SfKng = '?') AND St = :Old"),
                   ParamStyle::DollarNumber);
  EXPECT_EQ(out.sql,
            "UPDATE ST SET St = $1 WHERE SfSt = $2 AND (SfKng = $3 OR $3 = '?') AND St = $4");
  EXPECT_EQ(out.names, (std::vector<std::string>{"NEW", "SFST", "SFKNG", "OLD"}));
}

TEST(SqlLexer, KeepsEveryCharacterAndToleratesUnclosedLiterals) {
  for (const char* sql :
       {"SELECT 'abc", "SELECT \"x", "/* open", "a||b::c <= >= <> != ;", "SELECT 1.5e3, .5 FROM t"})
    EXPECT_EQ(Join(Tokenize(sql)), sql);
}

}  // namespace
}  // namespace radod::data::db

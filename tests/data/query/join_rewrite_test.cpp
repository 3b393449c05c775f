// Rewriting of ANSI joins into comma joins with outer-join markers, one token or inserted
// piece per line, and when a query applies it.
#include "data/query/join_rewrite.h"

#include <gtest/gtest.h>

namespace radod::data::query {
namespace {

// Each case pairs a statement with the exact lines ConvertJoinLines must return. A plain token is
// one line. Each moved table and each moved condition is one line that carries its inserted
// separator: ", " after a table, " AND " when conditions already follow, and "  (+) " after each
// part of an outer condition.
struct JoinCase {
  const char* name;
  const char* sql;
  std::vector<std::string> lines;
};

// In the first case, "SFVP V LEFT OUTER JOIN FIN F ON ..." becomes "FIN F, " directly after FROM
// with SFVP V behind it, and the condition moves behind WHERE with the outer marker. With several
// joins, the later table and condition land first. A join without a WHERE gets an upper-case WHERE
// before ORDER, before GROUP or at the end. Parenthesised pieces keep their inner tokens
// blank-separated. FULL OUTER JOIN and a JOIN without ON are only split.
const JoinCase kCases[] = {
    {"LeftOuterJoinMovesTableBehindFromAndMarksTheCondition",
     "SELECT V.SfVp, F.Nzv FROM SFVP V LEFT OUTER JOIN FIN F ON V.SfFin = F.SfFin "
     "WHERE V.SfVp = :SfVp",
     {"SELECT", "V.SfVp", ",", "F.Nzv", "FROM", "FIN F, ", "SFVP", "V", "WHERE",
      "V.SfFin = F.SfFin  (+)  AND ", "V.SfVp", "=", ":SfVp"}},
    {"TwoLeftOuterJoinsLaterOneFirst",
     "SELECT * FROM NETPAKET N LEFT OUTER JOIN OSB O ON N.SfOsb = O.SfOsb "
     "LEFT OUTER JOIN POG P ON N.IdPog = P.IdPog WHERE N.Status = :S",
     {"SELECT", "*", "FROM", "POG P, ", "OSB O, ", "NETPAKET", "N", "WHERE",
      "N.IdPog = P.IdPog  (+)  AND ", "N.SfOsb = O.SfOsb  (+)  AND ", "N.Status", "=", ":S"}},
    {"JoinWithoutWhereGetsWhereBeforeOrder",
     "SELECT * FROM KTC K JOIN TRG T ON K.SfTrg = T.SfTrg ORDER BY K.Dan",
     {"SELECT", "*", "FROM", "TRG T, ", "KTC", "K", "WHERE", "K.SfTrg = T.SfTrg ", "ORDER", "BY",
      "K.Dan"}},
    {"ConditionEndingTheStatementGetsWhereAppended",
     "SELECT * FROM KTC K JOIN TRG T ON K.SfTrg = T.SfTrg",
     {"SELECT", "*", "FROM", "TRG T, ", "KTC", "K", "WHERE", "K.SfTrg = T.SfTrg "}},
    {"EveryAndOfAnOuterConditionIsMarked",
     "SELECT * FROM A LEFT OUTER JOIN B ON A.X = B.X AND A.Y = B.Y WHERE A.Z = 1",
     {"SELECT", "*", "FROM", "B, ", "A", "WHERE", "A.X = B.X  (+) AND A.Y = B.Y  (+)  AND ", "A.Z",
      "=", "1"}},
    {"KeywordsInLowerCase",
     "select * from a left outer join b on a.x = b.x",
     {"select", "*", "from", "b, ", "a", "WHERE", "a.x = b.x  (+) "}},
    {"JoinBeforeGroup",
     "SELECT A.X, COUNT(*) FROM A JOIN B ON A.X = B.X GROUP BY A.X",
     {"SELECT", "A.X", ",", "COUNT", "(", "*", ")", "FROM", "B, ", "A", "WHERE", "A.X = B.X ",
      "GROUP", "BY", "A.X"}},
    {"SecondJoinFindsTheWhereTheFirstOneMade",
     "SELECT * FROM A JOIN B ON A.X = B.X JOIN C ON B.Y = C.Y ORDER BY A.X",
     {"SELECT", "*", "FROM", "C, ", "B, ", "A", "WHERE", "B.Y = C.Y  AND ", "A.X = B.X ", "ORDER",
      "BY", "A.X"}},
    {"LineBreaksSeparateTokensOperatorsDoNot",
     "SELECT *\r\nFROM A\nJOIN B ON A.X=B.X",
     {"SELECT", "*", "FROM", "B, ", "A", "WHERE", "A.X=B.X "}},
    {"JoinedSubqueryAndLiteralsWithBlanksStayWhole",
     "SELECT * FROM A LEFT OUTER JOIN (SELECT X, Y FROM B WHERE Y = 'a b') Q ON A.X = Q.X "
     "WHERE A.Z = 'c d'",
     {"SELECT", "*", "FROM", "( SELECT X , Y FROM B WHERE Y = 'a b' ) Q, ", "A", "WHERE",
      "A.X = Q.X  (+)  AND ", "A.Z", "=", "'c d'"}},
    {"JoinInsideASubqueryStaysInside",
     "SELECT * FROM A WHERE A.X IN (SELECT B.X FROM B JOIN C ON B.Y = C.Y) ORDER BY A.X",
     {"SELECT", "*", "FROM", "A", "WHERE", "A.X", "IN", "(", "SELECT", "B.X", "FROM", "C, ", "B",
      "WHERE", "B.Y = C.Y ", ")", "ORDER", "BY", "A.X"}},
    {"FullOuterJoinIsKeptAsWritten",
     "SELECT * FROM A FULL OUTER JOIN B ON A.X = B.X",
     {"SELECT", "*", "FROM", "A", "FULL", "OUTER", "JOIN", "B", "ON", "A.X", "=", "B.X"}},
    {"StatementWithoutJoinOnlySplits",
     "SELECT * FROM A WHERE B = 1",
     {"SELECT", "*", "FROM", "A", "WHERE", "B", "=", "1"}},
    {"JoinWithoutOnIsLeftAlone",
     "SELECT * FROM A JOIN B",
     {"SELECT", "*", "FROM", "A", "JOIN", "B"}},
};

// Holds no state; ValuesIn turns every element of kCases into one test instance.
class JoinRewriteTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinRewriteTest, GivesTheLines) {
  // Comparing whole vectors checks order and exact spacing, so a missing trailing blank after
  // "(+)" fails the case.
  EXPECT_EQ(ConvertJoinLines(GetParam().sql), GetParam().lines);
}

// The lambda names each instance after the case's name field, so a failure reports which statement
// broke; each name must be unique and usable as a test name.
INSTANTIATE_TEST_SUITE_P(Cases, JoinRewriteTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JoinRewrite, TextHasOneLinePerToken) {
  // ConvertJoins gives the same pieces as ConvertJoinLines with a newline after every one, the
  // last included, so "A.X = B.X " keeps its trailing blank before the final "\n".
  EXPECT_EQ(ConvertJoins("SELECT * FROM A JOIN B ON A.X = B.X"),
            "SELECT\n*\nFROM\nB, \nA\nWHERE\nA.X = B.X \n");
}

TEST(JoinRewrite, RunsOnlyOnARewritingDialectAndNotWithNoConvert) {
  // The two blanks after "*" show that an unconverted statement comes back byte for byte, not
  // re-split into tokens.
  const std::string sql = "SELECT *  FROM A JOIN B ON A.X = B.X";
  // Only the second argument true with the third false gives the rewritten text. A set third
  // argument, or a false second one, returns sql unchanged.
  EXPECT_EQ(TextToRun(sql, true, false), ConvertJoins(sql));
  EXPECT_EQ(TextToRun(sql, true, true), sql);
  EXPECT_EQ(TextToRun(sql, false, false), sql);
}

}  // namespace
}  // namespace radod::data::query

// Filter texts to bound WHERE clauses (hostile texts refused), the filter-language reader with
// its messages, and the small text routines of filters and SQL texts.
#include <gtest/gtest.h>

#include "common/errors.h"
#include "data/db/dialect.h"
#include "data/query/filter_expr.h"
#include "data/query/sql_text.h"
#include "data/query/uni_query.h"
#include "data/query/var_filter.h"
#include "support/db_backends.h"

namespace radod::data::query {
namespace {

// Tests the text layer beneath TFilter. ParseFilterText and CompileFilter turn a filter text into
// a WHERE clause with numbered :F placeholders and the values bound to them, each typed by its
// column in kColumns. Anything that is not a column compared with a value is refused with a
// message holding the text. ParseVarFilter reads the line-based language into conditions with
// their links. The quoting, SQL name, date and upper-case helpers and the query cache key are
// checked as well.
const std::vector<FieldDef> kColumns = {
    {"SFOSB", FieldType::Int32}, {"NZV", FieldType::String, 35}, {"DAN", FieldType::DateTime},
    {"VRD", FieldType::Float},   {"IDPOG", FieldType::Int64},    {"RCN", FieldType::String, 20}};

// The sentinel as a one-character string, appended to a prefix to form its upper bound.
const std::string kLast(db::kSortLastChar);

struct CompileCase {
  const char* text;
  bool caseInsensitive;
  const char* where;
  std::vector<Value> values;
};

class FilterTextCompile : public ::testing::TestWithParam<CompileCase> {};

TEST_P(FilterTextCompile, BindsEveryValue) {
  const CompileCase& c = GetParam();
  // Placeholders are numbered in the order the values appear, and values holds them in that order.
  const CompiledFilter got = CompileFilter(ParseFilterText(c.text), kColumns, c.caseInsensitive);
  EXPECT_EQ(got.where, c.where) << c.text;
  EXPECT_EQ(got.values, c.values) << c.text;
}

// The cases show the conversions. NULL with = becomes IS NULL, and with > it becomes 1 = 0, which
// never holds. '30.12.1899' is bound as ZeroDate(). '7' on an integer column is bound as 7. A
// trailing * becomes a range up to the sentinel. Case-insensitive mode wraps the column in UPPER
// and upper-cases the value, Slovenian letters included.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTextCompile,
    ::testing::Values(CompileCase{"SFOSB = 5", false, "SFOSB = :F1", {Value(5)}},
                      CompileCase{"IdPog=5 and Rcn='SI56 0123'",
                                  false,
                                  "(IDPOG = :F1 AND RCN = :F2)",
                                  {Value(5), Value("SI56 0123")}},
                      CompileCase{"Nzv = 'O''Brien; DROP TABLE OSB --'",
                                  false,
                                  "NZV = :F1",
                                  {Value("O'Brien; DROP TABLE OSB --")}},
                      CompileCase{"NZV = NULL", false, "NZV IS NULL", {}},
                      CompileCase{"NZV is not null", false, "NZV IS NOT NULL", {}},
                      CompileCase{"SFOSB > NULL", false, "1 = 0", {}},
                      CompileCase{"DAN = '30.12.1899'", false, "DAN = :F1", {Value(ZeroDate())}},
                      CompileCase{"SFOSB = '7'", false, "SFOSB = :F1", {Value(7)}},
                      CompileCase{"VRD >= -1.5", false, "VRD >= :F1", {Value(-1.5)}},
                      CompileCase{"NZV = 'AB*'",
                                  false,
                                  "(NZV >= :F1 AND NZV <= :F2)",
                                  {Value("AB"), Value("AB" + kLast)}},
                      CompileCase{"(SFOSB = 1 OR SFOSB = 2) AND NOT NZV = 'x'",
                                  false,
                                  "((SFOSB = :F1 OR SFOSB = :F2) AND NOT (NZV = :F3))",
                                  {Value(1), Value(2), Value("x")}},
                      CompileCase{"NZV = 'abč'", true, "UPPER(NZV) = :F1", {Value("ABČ")}},
                      CompileCase{"NZV = 'abč*'",
                                  true,
                                  "(UPPER(NZV) >= :F1 AND UPPER(NZV) <= :F2)",
                                  {Value("ABČ"), Value("ABČ" + kLast)}}));

// Returns "none" when no RadodError is thrown, so an unexpected success shows up in the failure
// message.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RadodError& e) {
    return e.Name() + ": " + e.what();
  }
  return "none";
}

TEST(FilterText, RefusesTextsThatAreNotConditionsOnColumns) {
  // Refused here are several statements, comments, comparisons with no column, subqueries, a bare
  // column, a missing value, an unquoted text value, IN lists and unbalanced parentheses.
  for (const char* text :
       {"SFOSB = 1; DROP TABLE OSB", "SFOSB = 1 -- x", "NZV = 'x' OR '1'='1'", "1=1",
        "SFOSB = 1 OR 1=1", "NZV = 'unterminated", "SFOSB = (SELECT 1)", "SFOSB",
        "SFOSB = ", "SFOSB = 1 UNION SELECT 1", "NZV = x", "SFOSB IN (1, 2)", "SFOSB = 1)"}) {
    EXPECT_EQ(ErrorOf([&] { CompileFilter(ParseFilterText(text), kColumns, false); }),
              "ecFilterExpression: Invalid filter expression: " + std::string(text))
        << text;
  }
  // A column outside kColumns gets a field-not-found error instead. A value that does not fit an
  // integer column gets an invalid-integer error.
  EXPECT_EQ(ErrorOf([] { CompileFilter(ParseFilterText("PASSWORD = 1"), kColumns, false); }),
            "ecFieldNotFound: Field 'PASSWORD' not found");
  EXPECT_EQ(ErrorOf([] { CompileFilter(ParseFilterText("SFOSB = 'abc'"), kColumns, false); }),
            "ecInvalidInteger: 'abc' is not a valid integer value");
}

TEST(VarFilter, ReadsConditionsAndLinksOfEveryLine) {
  const auto isField = [](std::string_view n) { return n == "NZV" || n == "SfOsb" || n == "DAN"; };
  // Extra blanks are ignored and the empty line is skipped, so two lines give three conditions.
  // The operator is upper-cased. A parameter keeps its name without the colon, in its own case.
  const auto got = ParseVarFilter({"  NZV   like  abc ", "", "SfOsb = :sfosb or DAN > 1"}, isField);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].field, "NZV");
  EXPECT_EQ(got[0].op, "LIKE");
  EXPECT_EQ(got[0].value, "abc");
  EXPECT_EQ(got[0].link, "AND");
  EXPECT_TRUE(got[1].isParam);
  EXPECT_EQ(got[1].value, "sfosb");
  // Each link joins a condition to the next one. Within a line the written OR is used, and at the
  // end of a line AND is used.
  EXPECT_EQ(got[1].link, "OR");
  EXPECT_EQ(got[2].link, "AND");
}

TEST(VarFilter, FailsWithTheMessageOfTheFirstFault) {
  const auto isField = [](std::string_view n) { return n == "NZV" || n == "SFOSB"; };
  // Only the first fault is reported, even when it is on a later line. Operators and links appear
  // upper-cased in the messages.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"NZV LIKE"}, "ecTFilterSyntax: Invalid TFilter syntax :NZV LIKE"},
      {{"NZV = 1 AND"}, "ecTFilterSyntax: Invalid TFilter syntax :NZV = 1 AND"},
      {{"SFOSB = 1", "NZV = a b"}, "ecTFilterSyntax: Invalid TFilter syntax :NZV = a b"},
      {{"XYZ = 1"}, "ecTFilterUnknownField: Unknown TFilter field : XYZ"},
      {{"NZV like2 1"}, "ecTFilterUnknownOperator: Unknown TFilter operator :LIKE2"},
      {{"NZV == 1"}, "ecTFilterUnknownOperator: Unknown TFilter operator :=="},
      {{"NZV = 1 xor SFOSB = 2"}, "ecTFilterInvalidLink: Invalid TFilter link :XOR"},
  };
  for (const auto& [lines, message] : cases)
    EXPECT_EQ(ErrorOf([&] { ParseVarFilter(lines, isField); }), message) << lines.back();
}

TEST(SqlText, QuotingNamesDatesAndUpperCase) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  // Doubling every quote keeps the hostile text a single literal.
  EXPECT_EQ(QuotedStr("' OR '1'='1"), "''' OR ''1''=''1'");
  EXPECT_TRUE(IsSqlName("OSB"));
  EXPECT_TRUE(IsSqlName("kiv.OSB_2$"));
  // A name may hold a single dot, underscores and $, but it may not start with a digit, be quoted,
  // or contain blanks or other punctuation.
  for (const char* bad : {"", "1OSB", "OSB;", "OSB O", "a.b.c", "OSB--", "\"OSB\""})
    EXPECT_FALSE(IsSqlName(bad)) << bad;
  // The date is written as month/day/year inside TO_DATE.
  EXPECT_EQ(SQLDate(DateTime::FromDate(2026, 12, 9)), "TO_DATE('12/09/2026','mm/dd/yyyy')");
  EXPECT_EQ(UpperText("čšžćđ abcÿ"), "ČŠŽĆĐ ABCŸ");
  // Each value is followed by a mark and a comma. "ABC" gets .U and "aBc" gets .L, so keys differ
  // by case. Null is empty with .U.
  EXPECT_EQ(TDMQuery::CacheKey({Value("ABC"), Value(12), Value("aBc"), Value()}),
            "ABC.U,12.U,aBc.L,.U,");
}

}  // namespace
}  // namespace radod::data::query

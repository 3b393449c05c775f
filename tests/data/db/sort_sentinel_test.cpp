// The sort-last sentinel of filter and range texts ("character 255") still sorts after every
// character with UTF-8 text, on both backends.
#include <gtest/gtest.h>

#include "data/db/connection.h"
#include "data/db/dialect.h"
#include "support/db_backends.h"

namespace radod::data::db {
namespace {

using testing::DbTest;

class SortSentinelTest : public DbTest {};

TEST_P(SortSentinelTest, PrefixRangeTakesEveryLetterAndOrderIsBytewise) {
  Db().Execute("CREATE TABLE OSB (SfOsb INTEGER, NZV VARCHAR2(35))");
  const std::vector<std::string> names = {"ABC",  "ABCZ", "ABCz", "ABCč", "ABCć", "ABCđ",
                                          "ABCš", "ABCž", "ABCÿ", "ABD",  "ABB",  "AB"};
  int id = 0;
  for (const std::string& n : names)
    Db().Execute("INSERT INTO OSB VALUES (:ID, :NZV)", {{"ID", ++id}, {"NZV", n}});

  // NZV LIKE abc as the filter language writes it: NZV>='ABC' AND NZV<='ABC' + character 255.
  Query range(Db(), "SELECT NZV FROM OSB WHERE NZV >= :S AND NZV <= :E ORDER BY NZV");
  range.Set("S", "ABC").Set("E", "ABC" + std::string(kSortLastChar)).Open();
  std::vector<std::string> got;
  while (range.Next()) got.push_back(range.Get(0).Get<std::string>());
  // Code point order: Z < z < ÿ < ć < č < đ < š < ž.
  EXPECT_EQ(got, (std::vector<std::string>{"ABC", "ABCZ", "ABCz", "ABCÿ", "ABCć", "ABCč", "ABCđ",
                                           "ABCš", "ABCž"}));

  // The same range written as a literal in the filter text.
  Query literal(Db(), "SELECT COUNT(*) FROM OSB WHERE NZV >= 'ABC' AND NZV <= 'ABC" +
                          std::string(kSortLastChar) + "'");
  literal.Open();
  ASSERT_TRUE(literal.Next());
  EXPECT_EQ(literal.Get(0), Value(9));

  // The no-rows filter (a key equal to the sentinel alone) finds nothing.
  Query none(Db(), "SELECT COUNT(*) FROM OSB WHERE NZV = '" + std::string(kSortLastChar) + "'");
  none.Open();
  ASSERT_TRUE(none.Next());
  EXPECT_EQ(none.Get(0), Value(0));
}

RADOD_ON_BOTH_BACKENDS(SortSentinelTest);

}  // namespace
}  // namespace radod::data::db

// The server's number format: reading numbers that arrive as text, and number masks.
#include "data/numeric/number_format.h"

#include <gtest/gtest.h>

namespace radod::numeric {
namespace {

// The output uses a decimal comma and dot grouping. A half rounds away from zero: -0.005 gives
// "-0,01", and 2.675 gives "2,68". With "#" an integer part of 0 is dropped. A quoted text is
// copied as is, and a three-section mask picks the positive, negative or zero form.
TEST(NumberFormat, FormatFloatWithMasks) {
  const struct {
    const char* mask;
    double value;
    const char* text;
  } cases[] = {
      {"#,##0.00", 1234.5, "1.234,50"},
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0.00", -0.005, "-0,01"},
      {"#,##0.00", 0, "0,00"},
      {"0.00", 2.675, "2,68"},
      {"#.##", 0.5, ",5"},
      {"#", 0.4, ""},
      {"000", 7, "007"},
      {"0.###", 1.5, "1,5"},
      {"#,##0 EUR", 1500, "1.500 EUR"},
      {"'Znesek: '0.0", 3, "Znesek: 3,0"},
      {"0.00;(0.00);nič", -2.5, "(2,50)"},
      {"0.00;(0.00);nič", 0, "nič"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

TEST(NumberFormat, ReadingNumbersInTheServerFormat) {
  EXPECT_EQ(ParseServerNumber("1.234,56"), 1234.56);
  // The dot is only a group separator here, so "1.234" reads as 1234.
  EXPECT_EQ(ParseServerNumber("1.234"), 1234);
  EXPECT_EQ(ParseServerNumber("-0,5"), -0.5);
  EXPECT_FALSE(ParseServerNumber("abc"));
  EXPECT_FALSE(ParseServerNumber(""));
  EXPECT_EQ(TryStrToFloat(" 12,5 "), 12.5);
  // TryStrToFloat trims spaces but refuses a dot and a second comma.
  EXPECT_FALSE(TryStrToFloat("12.5"));
  EXPECT_FALSE(TryStrToFloat("1,2,3"));
}

}  // namespace
}  // namespace radod::numeric

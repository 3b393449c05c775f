// Number words, rounding to steps and decimals, powers and calendar counts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/errors.h"
#include "data/numeric/calendar_counts.h"
#include "data/numeric/number_words.h"
#include "data/numeric/power.h"
#include "data/numeric/rounding.h"

namespace radod::numeric {
namespace {

TEST(Numeric, NumberInWords) {
  const struct {
    int64_t value;
    const char* words;
  } cases[] = {
      {0, "nič"},
      {1, "en"},
      {2, "dva"},
      {10, "deset"},
      {11, "enajst"},
      {12, "dvanajst"},
      {20, "dvajset"},
      {21, "enaindvajset"},
      {30, "trideset"},
      {35, "petintrideset"},
      {99, "devetindevetdeset"},
      {100, "sto"},
      {101, "stoen"},
      {111, "stoenajst"},
      {200, "dvesto"},
      {345, "tristopetinštirideset"},
      {1000, "tisoč"},
      {1001, "tisočen"},
      {2500, "dvatisočpetsto"},
      {21000, "enaindvajsettisoč"},
      {1000000, "miljon"},
      {2000000, "dvamiljona"},
      {3000000, "trimiljone"},
      {5000000, "petmiljonov"},
      {101000000, "stoenmiljona"},
      {102000000, "stodvamiljoni"},
      {1000000000, "miljarda"},
      {2000000000, "dvemiljardi"},
      {3000000000, "trimiljarde"},
      {7000000000, "sedemmiljard"},
      {-5, "minus pet"},
      {-2000000000, "minus dvemiljardi"},
  };
  // The words are joined without spaces, except after "minus". The million and billion words
  // change form with the count, as in 2, 3 and 5 million, while 101 and 102 million follow only
  // their last digits.
  for (const auto& c : cases) EXPECT_EQ(NumberInWords(c.value), c.words) << c.value;
  // the smallest value has no positive counterpart; its words still come out whole
  EXPECT_EQ(NumberInWords(std::numeric_limits<int64_t>::min()),
            "minus devetmiljarddvestotriindvajsetmiljonovtristodvainsedemdesettisočšestintrideset"
            "miljardosemstoštiriinpetdesetmiljonovsedemstopetinsedemdesettisočosemstoosem");
}

// An exact half of the step rounds toward zero: 1.75 with step 0.5 gives 1.5, and -1.75 gives
// -1.5. A step of 0 returns the value unchanged, and a negative step acts like its magnitude.
// Halves are judged on the decimal value as written.
TEST(Numeric, RoundToMultipleRoundsExactHalvesTowardZero) {
  const struct {
    double step, value, expected;
  } cases[] = {
      {0.5, 1.75, 1.5},
      {0.5, 1.25, 1.0},
      {0.5, 1.8, 2.0},
      {0.5, -1.75, -1.5},
      {0, 1.234, 1.234},
      {-0.5, 1.75, 1.5},
      {0.01, 2.675, 2.67},  // an exact decimal half, although the double lies below it
      {0.01, 2.6751, 2.68},
      {0.3, 0.45, 0.3},  // an exact half, although the binary quotient lies above it
      {0.05, 1.025, 1.0},
      {0.1, 0.1 * 3, 0.3},  // 0.30000000000000004 is not a half: nearest multiple, exactly 0.3
      {0.01, 1000.0 * 100 / 102.5, 975.61},
      {0.01, 1000.0 - 975.61, 24.39},
      {1, -0.4, 0},
      {0.0001, 123456789.12345, 123456789.1234},
      {1e-30, 1e10, 1e10},  // beyond exact arithmetic: extended precision
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundToMultiple(c.step, c.value), c.expected) << c.step << " " << c.value;
}

// RoundTo(value, -2) keeps two decimals and sends a decimal half to the even digit: 2.665 gives
// 2.66 and 0.135 gives 0.14. The value 1.005 counts as a half and gives 1.0.
TEST(Numeric, RoundToTwoDecimalsRoundsHalvesToEven) {
  const struct {
    double value, expected;
  } cases[] = {
      {2.675, 2.68}, {2.665, 2.66},  {0.125, 0.12}, {0.135, 0.14}, {-2.675, -2.68},
      {1.005, 1.0},  {1.0051, 1.01}, {12.3, 12.3},  {0.004, 0},    {999.995, 1000},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundTo(c.value, -2), c.expected) << c.value;
  // A positive digit count rounds to tens, and a half goes to even: 125 gives 120.
  EXPECT_EQ(RoundTo(125, 1), 120);
}

TEST(Numeric, Powers) {
  // The exponent comes first and the base second: Power(2, 10) is 10 squared, and Power(0.5, 4) is
  // the square root of 4.
  EXPECT_EQ(Power(2, 10), 100);
  EXPECT_EQ(Power(0.5, 4), 2);
  EXPECT_NEAR(Power(1.0 / 3, 239.64), std::cbrt(239.64), 1e-12);
  for (const double base : {0.0, -2.0}) {
    try {
      // A base of 0 or a negative base throws, with this exact message.
      Power(2, base);
      FAIL();
    } catch (const RadodError& e) {
      EXPECT_STREQ(e.what(), "Cannot raise non positive base to power");
    }
  }
  for (int d = 0; d <= 8; ++d) {
    // PowerOf10 must be exact for 0 to 8, and its reciprocal must match the parsed literal 1e-d.
    EXPECT_EQ(PowerOf10(d), std::pow(10.0, d));
    EXPECT_EQ(1 / PowerOf10(d), std::stod("1e-" + std::to_string(d)));
  }
  EXPECT_EQ(PowerOf10(-2), 0.01);
  // Negative and fractional exponents are accepted too.
  EXPECT_NEAR(PowerOf10(0.5), std::sqrt(10.0), 1e-15);
}

TEST(Numeric, CalendarCounts) {
  EXPECT_TRUE(IsLeapYear(2024));
  // Every fourth year is a leap year, so 2100 has 29 February days.
  EXPECT_TRUE(IsLeapYear(2100));  // no century rule
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInYear(DateTime::FromDate(2024, 6, 1)), 366);
  EXPECT_EQ(DaysInYear(DateTime::FromDate(2023, 6, 1)), 365);
  EXPECT_EQ(DaysInMonth(DateTime::FromDate(2100, 2, 10)), 29);
  EXPECT_EQ(DaysInMonth(DateTime::FromDate(2023, 2, 10)), 28);
  EXPECT_EQ(DaysInMonth(DateTime::FromDate(2023, 4, 30)), 30);
  const struct {
    int year, month, quarter, half;
  } cases[] = {
      {2024, 2, 91, 182}, {2023, 2, 90, 181},  {2024, 5, 91, 182},
      {2024, 8, 92, 184}, {2023, 11, 92, 184},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DaysInQuarter(DateTime::FromDate(c.year, c.month, 15)), c.quarter)
        << c.year << "-" << c.month;
    EXPECT_EQ(DaysInHalfYear(DateTime::FromDate(c.year, c.month, 15)), c.half)
        << c.year << "-" << c.month;
  }
}

}  // namespace
}  // namespace radod::numeric

// Conversions of typed values: text and number forms, and the errors of impossible ones.
#include "data/value.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/errors.h"

namespace radod::data {
namespace {

TEST(Value, AsStringOfEveryKind) {
  const struct {
    Value value;
    const char* text;
  } cases[] = {
      {Value(), ""},
      {Value(true), "TRUE"},
      {Value(false), "FALSE"},
      {Value(int64_t{-42}), "-42"},
      {Value(1234.5), "1234.5"},
      {Value(0.1 + 0.2), "0.3"},
      {Value(-0.0), "0"},
      {Value(1e20), "1E20"},
      {Value(1.5e-7), "1.5E-7"},
      {Value(123456789012345.0), "123456789012345"},
      {Value("tekst"), "tekst"},
      {Value(""), ""},
      {Value(DateTime::FromDate(2024, 1, 31)), "31.01.2024"},
      {Value(DateTime::FromParts({2024, 1, 31, 14, 30, 5})), "31.01.2024 14:30:05"},
      {Value(ZeroDate().AddMinutes(90)), "01:30:00"},
      {Value(Blob{"ab"}), "ab"},
  };
  // Booleans are written in upper case. Floats use their shortest form with a bare E exponent, so
  // 0.1+0.2 is written 0.3 and -0.0 is written 0. A date without a time part shows only the date,
  // and a value on ZeroDate shows only the time.
  for (const auto& c : cases) EXPECT_EQ(c.value.AsString(), c.text) << c.text;
}

TEST(Value, NumbersFromTextUseThePointAsDecimalSeparator) {
  // AsInt accepts spaces around the digits. Floats round half away from zero when made integers:
  // 2.5 gives 3 and -2.5 gives -3. A null value reads as 0.
  EXPECT_EQ(Value("  17 ").AsInt(), 17);
  EXPECT_EQ(Value("-3").AsInt(), -3);
  EXPECT_DOUBLE_EQ(Value("1234.56").AsFloat(), 1234.56);
  EXPECT_DOUBLE_EQ(Value("+1.5E3").AsFloat(), 1500);
  EXPECT_DOUBLE_EQ(Value(int64_t{7}).AsFloat(), 7);
  EXPECT_EQ(Value(2.5).AsInt(), 3);
  EXPECT_EQ(Value(-2.5).AsInt(), -3);
  EXPECT_EQ(Value().AsInt(), 0);
  EXPECT_EQ(Value().AsFloat(), 0);
}

TEST(Value, ImpossibleConversionsRaiseNamedErrors) {
  const struct {
    std::function<void()> call;
    const char* name;
    const char* text;
  } cases[] = {
      {[] { (void)Value("1,5").AsFloat(); }, "ecInvalidFloat",
       "'1,5' is not a valid floating point value"},
      {[] { (void)Value("").AsFloat(); }, "ecInvalidFloat",
       "'' is not a valid floating point value"},
      {[] { (void)Value("+-1").AsFloat(); }, "ecInvalidFloat",
       "'+-1' is not a valid floating point value"},
      {[] { (void)Value("nan").AsFloat(); }, "ecInvalidFloat",
       "'nan' is not a valid floating point value"},
      {[] { (void)Value("12.0").AsInt(); }, "ecInvalidInteger",
       "'12.0' is not a valid integer value"},
      {[] { (void)Value(1e30).AsInt(); }, "ecInvalidInteger",
       "'1E30' is not a valid integer value"},
      {[] { (void)Value("ja").AsBool(); }, "ecInvalidBoolean", "'ja' is not a valid boolean value"},
      {[] { (void)Value("32.01.2024").AsDateTime(); }, "ecInvalidDateTime",
       "'32.01.2024' is not a valid date and time"},
      {[] { (void)Value(DateTime()).AsInt(); }, "ecInvalidConversion",
       "Could not convert variant of type (DateTime) into type (Integer)"},
      {[] { (void)Value(int64_t{5}).AsDateTime(); }, "ecInvalidConversion",
       "Could not convert variant of type (Integer) into type (DateTime)"},
      {[] { (void)Value(true).AsFloat(); }, "ecInvalidConversion",
       "Could not convert variant of type (Boolean) into type (Float)"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // ADD_FAILURE is used instead of FAIL so that one missing error does not stop the remaining
      // cases.
      ADD_FAILURE() << "no error for " << c.name;
    } catch (const RadodError& e) {
      EXPECT_EQ(e.Name(), c.name);
      EXPECT_EQ(std::string(e.what()), c.text);
    }
  }
}

TEST(Value, BooleansAndDatesFromText) {
  EXPECT_TRUE(Value("true").AsBool());
  EXPECT_FALSE(Value("FALSE").AsBool());
  // Any non-zero integer is true and null is false. Time-only text lands on ZeroDate, which is 30
  // December 1899.
  EXPECT_TRUE(Value(int64_t{2}).AsBool());
  EXPECT_FALSE(Value().AsBool());
  EXPECT_EQ(Value("31.01.2024 14:30").AsDateTime(), DateTime::FromParts({2024, 1, 31, 14, 30}));
  EXPECT_EQ(Value("14:30:05").AsDateTime(), ZeroDate().AddSeconds(14 * 3600 + 30 * 60 + 5));
  EXPECT_EQ(Value().AsDateTime(), ZeroDate());
  EXPECT_EQ(ZeroDate(), DateTime::FromDate(1899, 12, 30));
}

TEST(Value, FloatToTextKeepsTheRequestedSignificantDigits) {
  // The digit count is significant digits with trailing zeros dropped: 0.1 at 16 digits is "0.1".
  // 1e15 fits in 16 digits, but 1e16 needs 17, so it switches to the exponent form.
  EXPECT_EQ(FloatToText(1.0 / 3, 16), "0.3333333333333333");
  EXPECT_EQ(FloatToText(1.0 / 3, 15), "0.333333333333333");
  EXPECT_EQ(FloatToText(0.1, 16), "0.1");
  EXPECT_EQ(FloatToText(1e15, 16), "1000000000000000");
  EXPECT_EQ(FloatToText(1e16, 16), "1E16");
  EXPECT_EQ(FloatToText(-0.00001, 16), "-1E-5");
  EXPECT_THROW(FloatToText(std::numeric_limits<double>::quiet_NaN()), RadodError);
  EXPECT_THROW(FloatToText(INFINITY), RadodError);
}

// FloatToText as the general form of std::to_chars with the precision, "e+07" written "E7".
std::string GeneralForm(double value, int digits) {
  // Zero returns "0" early because to_chars would write "-0" for negative zero, while FloatToText
  // writes "0".
  if (value == 0) return "0";
  char buf[64];
  const std::string raw(
      buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits).ptr);
  // For 1.5e-7, to_chars writes "1.5e-07". std::stoi("-07") gives -7, so the result is "1.5E-7".
  // For 1e16 at 16 digits, "1e+16" becomes "1E16".
  const size_t e = raw.find('e');
  if (e == std::string::npos) return raw;
  const int exponent = std::stoi(raw.substr(e + 1));
  return raw.substr(0, e) + "E" + std::to_string(exponent);
}

// Doubles of every kind: random bits, exact decimals, powers of ten and two with their
// neighbours (where rounding changes the decade), and ties of the last digit.
std::vector<double> AwkwardDoubles() {
  // The fixed seed gives the same values on every run, so a failing value can be reproduced.
  std::mt19937_64 random(20240131);
  std::vector<double> values = {1.0 / 3,
                                0.1,
                                0.5,
                                1e-7,
                                9.9999999999999995e-07,
                                1e15,
                                1e16,
                                1125899906842624.5,
                                2.5,
                                0.125,
                                123456789012345678.0,
                                5e-324,
                                1.7976931348623157e308,
                                2.2250738585072014e-308};
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Random bit patterns are kept only when finite, because FloatToText throws on NaN and
    // infinity.
    if (std::isfinite(d)) values.push_back(d);
    values.push_back(static_cast<double>(random() % 100000000000) / 100);
    values.push_back(static_cast<double>(random() % 100000) * 1.37 + (random() % 30) / 3.0);
    double power = std::pow(10.0, static_cast<int>(random() % 60) - 30);
    // The steps go up, down, then up, so the value pushed is the double just above the power of
    // ten.
    for (int step = 0; step < 3; ++step) power = std::nextafter(power, step % 2 ? 0.0 : 1e300);
    values.push_back(power);
    // An odd multiple of 0.5 times a power of two has a short binary expansion. Such values are
    // exact decimal ties at some digit count: 2.5 at one digit, for example.
    values.push_back(std::ldexp(static_cast<double>(random() % 2048) + 0.5,
                                static_cast<int>(random() % 80) - 40));
  }
  return values;
}

TEST(Value, FloatToTextMatchesTheGeneralFormAtEveryPrecision) {
  for (const double v : AwkwardDoubles()) {
    // Besides 15, 16 and 17, each value adds a digit count from 1 to 17 taken from its size. For
    // 2.5, 17.5 truncates to 17, and 17 % 17 + 1 gives 1.
    for (const int digits : {15, 16, 17, 1 + static_cast<int>(std::fabs(v) * 7) % 17}) {
      ASSERT_EQ(FloatToText(v, digits), GeneralForm(v, digits)) << v << " " << digits;
      // The negated value is checked too, so sign handling must match the reference as well.
      ASSERT_EQ(FloatToText(-v, digits), GeneralForm(-v, digits)) << v << " " << digits;
    }
  }
}

// TryParseFloat as std::from_chars reads the text after an optional "+".
std::optional<double> FullConversion(std::string_view text) {
  // One leading "+" is skipped, since from_chars does not accept it. A second sign after it makes
  // the text invalid, as in "+-1".
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters, parse errors and non-finite results all count as not parsed, so "1..2",
  // "inf" and "nan" give no value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

TEST(Value, FloatTextReadsBackAsTheFullConversionReadsIt) {
  std::mt19937_64 random(7);
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "007.50",
                                    "1.",
                                    ".5",
                                    "-",
                                    "1e5",
                                    "1E-5",
                                    "+3.25",
                                    "+-1",
                                    "9007199254740993",
                                    "9007199254740992",
                                    "0.1",
                                    "inf",
                                    "nan",
                                    "1..2",
                                    "123456789012345678901234",
                                    "0.00000000000000000000001",
                                    "-.5",
                                    ""};
  // The 17-digit texts FloatToText writes for the awkward doubles are read by both parsers and
  // compared.
  for (const double v : AwkwardDoubles()) texts.push_back(FloatToText(v, 17));
  for (int i = 0; i < 20000; ++i)
    texts.push_back((random() % 2 ? "-" : "") + std::to_string(random() % 100000000000000000) +
                    "." + std::string(random() % 3, '0') + std::to_string(random() % 100000));
  for (const std::string& text : texts) {
    const std::optional<double> expected = FullConversion(text);
    const std::optional<double> read = TryParseFloat(text);
    ASSERT_EQ(read.has_value(), expected.has_value()) << text;
    if (!expected) continue;
    ASSERT_EQ(*read, *expected) << text;
    // The sign bit is compared separately because -0.0 == 0.0 would hide a lost sign on "-0".
    ASSERT_EQ(std::signbit(*read), std::signbit(*expected)) << text;
  }
}

TEST(Value, ScaledToIntegerIsExact) {
  const struct {
    double value;
    int power;
    std::optional<uint64_t> expected;
  } cases[] = {
      {1234.25, 2, 123425},
      {-1234.25, 2, 123425},
      {2.675, 2, 267},  // the double lies below 2.675
      {0.1, 18, 100000000000000006},
      {1e-7, 22, 1000000000000000},
      {0.0, 5, 0},
      {5e-324, 22, 0},
      {0.125, 2, std::nullopt},  // 12.5: a tie
      {0.375, 2, std::nullopt},
      {1e19, 0, std::nullopt},  // beyond 2^63
      {0.1, 22, std::nullopt},
      {1.0, 23, std::nullopt},
      {1.0, -1, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaledToInteger(c.value, c.power), c.expected) << c.value << " " << c.power;
}

}  // namespace
}  // namespace radod::data

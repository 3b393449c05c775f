// Conversions of typed values: text and number forms, and the errors of impossible ones.
#include "data/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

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
  for (const auto& c : cases) EXPECT_EQ(c.value.AsString(), c.text) << c.text;
}

TEST(Value, NumbersFromTextUseThePointAsDecimalSeparator) {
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
  EXPECT_TRUE(Value(int64_t{2}).AsBool());
  EXPECT_FALSE(Value().AsBool());
  EXPECT_EQ(Value("31.01.2024 14:30").AsDateTime(), DateTime::FromParts({2024, 1, 31, 14, 30}));
  EXPECT_EQ(Value("14:30:05").AsDateTime(), ZeroDate().AddSeconds(14 * 3600 + 30 * 60 + 5));
  EXPECT_EQ(Value().AsDateTime(), ZeroDate());
  EXPECT_EQ(ZeroDate(), DateTime::FromDate(1899, 12, 30));
}

TEST(Value, FloatToTextKeepsTheRequestedSignificantDigits) {
  EXPECT_EQ(FloatToText(1.0 / 3, 16), "0.3333333333333333");
  EXPECT_EQ(FloatToText(1.0 / 3, 15), "0.333333333333333");
  EXPECT_EQ(FloatToText(0.1, 16), "0.1");
  EXPECT_EQ(FloatToText(1e15, 16), "1000000000000000");
  EXPECT_EQ(FloatToText(1e16, 16), "1E16");
  EXPECT_EQ(FloatToText(-0.00001, 16), "-1E-5");
  EXPECT_THROW(FloatToText(std::numeric_limits<double>::quiet_NaN()), RadodError);
  EXPECT_THROW(FloatToText(INFINITY), RadodError);
}

}  // namespace
}  // namespace radod::data

// Typed nullable values and field kinds shared by the database drivers, the in-memory data
// sets and the data packets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/date_time.h"

namespace radod::data {

// Field kinds a module declares or a database column reports.
enum class FieldType {
  String,  // text, fixed or variable; size = declared width
  Int16,
  Int32,
  Int64,
  Word,  // unsigned 16 bit
  Float,
  Currency,
  Fixed,     // fixed-point decimal; size = total digits, scale = decimals
  FixedFmt,  // formatted decimal
  Date,
  Time,
  DateTime,
  Boolean,
  Memo,
  Blob,
  AutoInc,
};

// Raw bytes of a large byte object.
struct Blob {
  std::string bytes;
  bool operator==(const Blob&) const = default;
};

// A value: null, or one of the typed alternatives.
class Value {
 public:
  using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, DateTime, Blob>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : v_(v) {}
  Value(int v) : v_(static_cast<int64_t>(v)) {}
  Value(int64_t v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(DateTime v) : v_(v) {}
  Value(Blob v) : v_(std::move(v)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
  template <typename T>
  bool Is() const {
    return std::holds_alternative<T>(v_);
  }
  template <typename T>
  const T& Get() const {
    return std::get<T>(v_);
  }
  const Storage& Raw() const { return v_; }

  bool operator==(const Value&) const = default;

  // Conversions a business module needs. Null reads as the empty text, 0, false and the zero
  // date; an impossible conversion raises a RadodError naming the value.
  // Text: integers in decimal, floating point with up to 15 significant digits and "." as the
  // decimal point, Booleans "TRUE"/"FALSE", date-times "dd.mm.yyyy", "hh:nn:ss" (on the zero
  // date) or "dd.mm.yyyy hh:nn:ss", blobs as their bytes.
  std::string AsString() const;
  // Floating point rounds to the nearest integer; text must be a whole decimal integer.
  int64_t AsInt() const;
  // Text must be a whole number with "." as the decimal point.
  double AsFloat() const;
  // Integers: not 0; text: "TRUE"/"FALSE" in any letter case.
  bool AsBool() const;
  // Text in the system's date format "dd.mm.yyyy" with an optional time.
  DateTime AsDateTime() const;

 private:
  Storage v_;
};

// Name of the kind a value holds ("Null", "Boolean", "Integer", ...), for messages.
const char* KindName(const Value& value);

// The date value 0 of the system (30.12.1899): what a null date reads as, and the date part of
// a pure time of day.
inline DateTime ZeroDate() { return DateTime::FromMilliseconds(-2209161600000LL); }

// Floating point as text: at most `digits` significant digits, "." as the decimal point, no
// grouping; exponent form ("1.5E-7", "1E20") for very large or small magnitudes. Fails with
// ecInvalidFloat for NaN and infinities.
std::string FloatToText(double value, int digits = 15);
// FloatToText appended to the text.
void AppendFloatText(std::string& out, double value, int digits = 15);
// FloatToText written at `at`, which must have room for kMaxFloatText characters; returns the
// end of the text.
constexpr size_t kMaxFloatText = 64;
char* WriteFloatText(char* at, double value, int digits = 15);
// |value| × 10^power rounded to the nearest integer, computed exactly, for a finite value and a
// power from 0 to 22; empty when the result reaches 2^63 or the exact product lies halfway
// between two integers.
std::optional<uint64_t> ScaledToInteger(double value, int power);
// Whole text as a floating-point number with "." as the decimal point and an optional
// exponent; empty when it is not one.
std::optional<double> TryParseFloat(std::string_view text);

}  // namespace radod::data

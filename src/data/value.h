// Typed nullable values and field kinds shared by the database drivers, the in-memory data
// sets and the data packets.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "common/date_time.h"

namespace radod::data {

// Field kinds a module declares or a database column reports.
enum class FieldType {
  String,    // text, fixed or variable; size = declared width
  Int16,
  Int32,
  Int64,
  Word,      // unsigned 16 bit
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
  bool Is() const { return std::holds_alternative<T>(v_); }
  template <typename T>
  const T& Get() const { return std::get<T>(v_); }
  const Storage& Raw() const { return v_; }

  bool operator==(const Value&) const = default;

 private:
  Storage v_;
};

}  // namespace radod::data

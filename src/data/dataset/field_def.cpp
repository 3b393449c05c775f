// Coercion of values into the storage of a field type, and field values as text.
#include "data/dataset/field_def.h"

#include <cmath>
#include <limits>

#include "common/errors.h"

namespace radod::data {
namespace {

// The storage groups a field type can fall into; StorageAlternative ties each group to one
// alternative of Value::Storage.
enum class Storage { Text, Integer, Float, Date, Boolean, Bytes };

// CoerceToField, StorageAlternative and HasStorageKind all sort field types through this switch,
// so a new FieldType needs a case here to get anything but text storage.
Storage StorageOf(FieldType type) {
  switch (type) {
    case FieldType::String:
    case FieldType::Memo:
      return Storage::Text;
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Word:
    case FieldType::AutoInc:
      return Storage::Integer;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Fixed:
    case FieldType::FixedFmt:
      return Storage::Float;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
      return Storage::Date;
    case FieldType::Boolean:
      return Storage::Boolean;
    case FieldType::Blob:
      return Storage::Bytes;
  }
  // Reached only for a FieldType value outside the listed enumerators, which is then handled as
  // text.
  return Storage::Text;
}

// Int64 and every non-integer type keep the full int64 range and never fail. Example: 40000 for an
// Int16 field fails 40000 > 32767 and raises FieldRangeError with "40000", the field name,
// "-32768" and "32767".
int64_t CheckRange(const FieldDef& def, int64_t v) {
  int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
  switch (def.type) {
    case FieldType::Int16:
      lo = -32768, hi = 32767;
      break;
    case FieldType::Word:
      lo = 0, hi = 65535;
      break;
    case FieldType::Int32:
    case FieldType::AutoInc:
      lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
      break;
    default:
      break;
  }
  if (v < lo || v > hi)
    throw RadodError(ec::FieldRangeError,
                     {std::to_string(v), def.name, std::to_string(lo), std::to_string(hi)});
  return v;
}

}  // namespace

// Builds a throwaway variant holding the group's type and reads its index, so the result follows
// the order of Value::Storage without hard-coded numbers.
size_t StorageAlternative(FieldType type) {
  switch (StorageOf(type)) {
    case Storage::Text:
      return Value::Storage(std::string()).index();
    case Storage::Integer:
      return Value::Storage(int64_t{}).index();
    case Storage::Float:
      return Value::Storage(double{}).index();
    case Storage::Date:
      return Value::Storage(DateTime()).index();
    case Storage::Boolean:
      return Value::Storage(bool{}).index();
    case Storage::Bytes:
      return Value::Storage(Blob()).index();
  }
  return 0;
}

bool HasStorageKind(const FieldDef& def, const Value& value) {
  return value.IsNull() || value.Raw().index() == StorageAlternative(def.type);
}

Value CoerceToField(const FieldDef& def, Value value) {
  if (value.IsNull()) return value;
  const Storage storage = StorageOf(def.type);
  // For any field that is not text, an empty text means no value and becomes null before AsInt,
  // AsFloat or AsDateTime could reject it.
  if (storage != Storage::Text && value.Is<std::string>() && value.Get<std::string>().empty())
    return Value();
  switch (storage) {
    case Storage::Text:
      if (value.Is<std::string>()) return value;
      // Text passes through unchanged, with no check against def.size; other kinds take the text
      // of Value::AsString.
      return Value(value.AsString());
    case Storage::Integer:
      // Conversion errors from AsInt propagate first; the range check then applies to the
      // converted number.
      return Value(CheckRange(def, value.AsInt()));
    case Storage::Float: {
      const double d = value.AsFloat();
      // NaN and infinities are refused; the error names which of the two it was.
      if (!std::isfinite(d)) throw RadodError(ec::InvalidFloat, {std::isnan(d) ? "NAN" : "INF"});
      return Value(d);
    }
    case Storage::Date: {
      const DateTime t = value.AsDateTime();
      // Date fields drop the time of day and keep midnight of the same date.
      if (def.type == FieldType::Date) return Value(t.DateOnly());
      // Time fields keep only the time of day, placed on ZeroDate(): 14:30 on any date is
      // 52,200,000 ms past that date's midnight, so it becomes ZeroDate() plus 52,200,000 ms.
      if (def.type == FieldType::Time)
        return Value(ZeroDate().AddMilliseconds(t.Milliseconds() - t.DateOnly().Milliseconds()));
      return Value(t);
    }
    case Storage::Boolean:
      return Value(value.AsBool());
    case Storage::Bytes:
      if (value.Is<Blob>()) return value;
      // Text becomes a blob of the same bytes; any other kind raises InvalidConversion naming the
      // value's kind.
      if (value.Is<std::string>()) return Value(Blob{value.Get<std::string>()});
      throw RadodError(ec::InvalidConversion, {KindName(value), "Blob"});
  }
  return value;
}

// Only Date and Time fields that hold a DateTime get the fixed formats; DateTime fields, nulls and
// other kinds all use Value::AsString.
std::string FieldText(const FieldDef& def, const Value& value) {
  if (value.Is<DateTime>()) {
    if (def.type == FieldType::Date) return FormatDateTime("dd.mm.yyyy", value.Get<DateTime>());
    if (def.type == FieldType::Time) return FormatDateTime("hh:nn:ss", value.Get<DateTime>());
  }
  return value.AsString();
}

}  // namespace radod::data

// Field definitions of a data set, the state of a stored row, and how a value is brought into
// the type of its field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/value.h"

namespace radod::data {

struct FieldDef {
  std::string name;
  FieldType type = FieldType::String;
  int size = 0;   // text width; total digits for fixed-point fields
  int scale = 0;  // decimals of fixed-point fields
  bool required = false;
  bool readOnly = false;
  bool hidden = false;
  bool linkField = false;
};

// State of a row for change packets; the numbers are those the packets carry in RowState.
enum class RowState : uint8_t {
  Unmodified = 0,
  Original = 1,  // the values a modified row had before (only inside change packets)
  Deleted = 2,
  Inserted = 4,
  Modified = 8,
};

// The value in the form a field of the type stores: text for text and memo fields, integers
// (range-checked) for integer kinds, floating point for the decimal kinds, date-times (dates at
// midnight, times on the zero date), Booleans, blobs. Null stays null, and so does an empty
// text given to a field that is not text. Raises the value's conversion error, or
// ecFieldRangeError for an integer outside the field's range.
Value CoerceToField(const FieldDef& def, Value value);

// True when the value already has the alternative the field type stores (or is null).
bool HasStorageKind(const FieldDef& def, const Value& value);
// The index in Value::Storage of the alternative a field of the type stores.
size_t StorageAlternative(FieldType type);

// The field's value as text: dates "dd.mm.yyyy", times "hh:nn:ss", everything else as
// Value::AsString.
std::string FieldText(const FieldDef& def, const Value& value);

}  // namespace radod::data

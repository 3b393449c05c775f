// Column metadata: name, field kind and declared size, and the reading of a declared
// column type text such as "VARCHAR(35)" or "NUMBER(15,2)".
#pragma once

#include <string>
#include <string_view>

#include "data/value.h"

namespace radod::data::db {

struct ColumnInfo {
  std::string name;
  FieldType type = FieldType::String;
  int size = 0;   // text width; total digits of a fixed-point number; 0 when unknown
  int scale = 0;  // decimals of a fixed-point number

  bool operator==(const ColumnInfo&) const = default;
};

struct DeclaredType {
  FieldType type = FieldType::String;
  int size = 0;
  int scale = 0;
};

// NUMBER(p)/NUMBER(p,0) are integers (Int32 up to 9 digits, Int64 up to 18), NUMBER(p,s)
// with s > 0 is Fixed p/s, NUMBER without digits and FLOAT/REAL/DOUBLE are Float; DATE,
// TIMESTAMP and DATETIME carry date and time. Unknown texts are String of unknown width.
DeclaredType ParseDeclaredType(std::string_view declared);
// The field kind for a number of the given precision and scale (as above).
DeclaredType NumericType(int precision, int scale);

}  // namespace radod::data::db

// Values of the PostgreSQL driver: the catalogue's type identifiers, the column metadata of a
// result and the conversion of a value's text form into a typed value.
#pragma once

#include <libpq-fe.h>

#include <string_view>

#include "data/db/column_type.h"
#include "data/value.h"

namespace radod::data::db {

// Type identifiers of the PostgreSQL catalogue that the driver reads or sends.
enum : Oid {
  kBool = 16,
  kBytea = 17,
  kChar = 18,
  kName = 19,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kText = 25,
  kOid = 26,
  kFloat4 = 700,
  kFloat8 = 701,
  kBpchar = 1042,
  kVarchar = 1043,
  kDate = 1082,
  kTime = 1083,
  kTimestamp = 1114,
  kTimestamptz = 1184,
  kNumeric = 1700,
};

// The name, field kind, size and scale of column i of a result.
ColumnInfo DescribeColumn(const PGresult* r, int i);
// The typed value of a column of the given type from its text form.
Value ConvertText(Oid type, std::string_view text);

}  // namespace radod::data::db

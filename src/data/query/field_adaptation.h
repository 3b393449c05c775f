// Declared fields adapt to the columns the database returns: a declared field takes the
// column's type when it differs, and optionally the column's letter case; tables add hidden
// fields for undeclared columns so that writing a row by key loses none of them.
#pragma once

#include <vector>

#include "data/dataset/field_def.h"

namespace radod::data::query {

struct AdaptOptions {
  bool reCase = false;            // the column's letter case wins (driver "MSSQL")
  bool addHiddenColumns = false;  // undeclared columns become hidden fields (tables)
};

struct AdaptedFields {
  std::vector<FieldDef> fields;
  std::vector<int> columnOfField;  // column index of each field, -1 for a field without column
};

// Without declared fields the fields are the columns. A declared field without a column stays
// as declared (a calculated field of the module). A column of unknown type (text without a
// declared width) never replaces a declared field's type.
AdaptedFields AdaptFields(const std::vector<FieldDef>& declared,
                          const std::vector<FieldDef>& columns, AdaptOptions options);

}  // namespace radod::data::query

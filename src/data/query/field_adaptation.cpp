// Field adaptation: declared fields against the columns of a result.
#include "data/query/field_adaptation.h"

#include "common/text.h"

namespace radod::data::query {
namespace {

// Case-insensitive linear search; the first column with a matching name wins, and -1 means no
// column has that name.
int FindColumn(const std::vector<FieldDef>& columns, std::string_view name) {
  for (size_t i = 0; i < columns.size(); ++i)
    if (IEquals(columns[i].name, name)) return static_cast<int>(i);
  return -1;
}

// A text column reported with size 0 counts as a column of unknown type.
bool TypeKnown(const FieldDef& column) {
  return !(column.type == FieldType::String && column.size == 0);
}

}  // namespace

AdaptedFields AdaptFields(const std::vector<FieldDef>& declared,
                          const std::vector<FieldDef>& columns, AdaptOptions options) {
  AdaptedFields out;
  // Without declared fields, each column becomes a field in column order and maps to its own
  // index, so columnOfField is 0, 1, 2 ...
  if (declared.empty()) {
    out.fields = columns;
    for (size_t i = 0; i < columns.size(); ++i) out.columnOfField.push_back(static_cast<int>(i));
    return out;
  }
  // Marks the columns a declared field claimed, so the hidden-field pass below adds only the
  // unclaimed ones.
  std::vector<bool> used(columns.size(), false);
  for (FieldDef field : declared) {
    const int c = FindColumn(columns, field.name);
    out.columnOfField.push_back(c);
    if (c >= 0) {
      const FieldDef& column = columns[static_cast<size_t>(c)];
      used[static_cast<size_t>(c)] = true;
      if (options.reCase) field.name = column.name;
      // Type, size and scale move together. A declared Integer over a String column of size 0
      // keeps Integer with its own size.
      if (field.type != column.type && TypeKnown(column)) {
        field.type = column.type;
        field.size = column.size;
        field.scale = column.scale;
      }
    }
    out.fields.push_back(std::move(field));
  }
  // Hidden fields come after all declared fields in column order, and each pushes its column
  // index, so fields and columnOfField stay the same length.
  if (options.addHiddenColumns) {
    for (size_t c = 0; c < columns.size(); ++c) {
      if (used[c]) continue;
      FieldDef hidden = columns[c];
      hidden.hidden = true;
      out.fields.push_back(std::move(hidden));
      out.columnOfField.push_back(static_cast<int>(c));
    }
  }
  return out;
}

}  // namespace radod::data::query

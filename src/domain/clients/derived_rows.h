// Packets of business rows with their derived display fields: the rows of a source data set
// copied with the source's fields, followed by derived fields that the module fills per row.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/dataset/data_set.h"

namespace radod::domain {

// Fills the derived values of one source row (one value per derived field, in their order).
using DeriveRow = std::function<void(const data::Row& source, std::vector<data::Value>& derived)>;

// A data set with the source's fields and rows and the derived fields appended; open, on its
// first row. Text values longer than their field are cut to the field's width (characters).
data::DataSet WithDerivedFields(const data::DataSet& source,
                                const std::vector<data::FieldDef>& derived,
                                const DeriveRow& derive);

// The index of the named field in the source; -1 when it has none.
int IndexOf(const data::DataSet& source, std::string_view name);
// The value at the index as text: empty for null or for index -1.
std::string TextAt(const data::Row& row, int index);
// The value at the index as an integer: 0 for null, for text that is no number, for index -1.
int64_t IntAt(const data::Row& row, int index);
// Null for the empty text, else the text.
data::Value TextOrNull(std::string text);

}  // namespace radod::domain

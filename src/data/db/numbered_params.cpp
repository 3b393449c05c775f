// Numbered parameter lists.
#include "data/db/numbered_params.h"

namespace radod::data::db {

// With name "id" and count 3 the loop gives ":id0, :id1, :id2"; a count of zero returns an empty
// string.
std::string NumberedParams(std::string_view name, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i) text += ", ";
    text += ':';
    text += name;
    text += std::to_string(i);
  }
  return text;
}

}  // namespace radod::data::db

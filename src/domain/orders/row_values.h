// Small readers of row and request values shared by the package and order modules: text,
// integer and number of a possibly null value, and request fields by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/dataset/data_set.h"

namespace radod::domain::orders {

inline std::string TextOf(const data::Value& v) {
  return v.IsNull() ? std::string() : v.AsString();
}
inline int64_t IntOf(const data::Value& v) { return v.IsNull() ? 0 : v.AsInt(); }
inline double FloatOf(const data::Value& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

// True when the request packet has a field of that name (letter case ignored).
inline bool HasField(const data::DataSet& request, std::string_view name) {
  return request.FindField(name) >= 0;
}
// The request's value of the field as text; empty when the field is missing or null.
std::string RequestText(const data::DataSet& request, std::string_view name);
// The request's value as an integer; nothing when missing, empty or not an integer.
std::optional<int64_t> RequestInt(const data::DataSet& request, std::string_view name);

}  // namespace radod::domain::orders

namespace radod::domain::orders {

// A one-row request packet of text fields, as the modules pass one another their saves.
data::DataSet RequestOf(const std::vector<std::pair<std::string, data::Value>>& values);

// The text cut to at most the number of characters (UTF-8 aware), as a column holds it.
std::string CutToWidth(const std::string& text, size_t characters);

}  // namespace radod::domain::orders

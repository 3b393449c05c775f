// Small readers of row and request values shared by the package and order modules: text,
// integer and number of a possibly null value, and request fields by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

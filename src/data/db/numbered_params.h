// The bound parameters of an IN (...) condition: the text of numbered parameter names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace radod::data::db {

// ":<name>0, :<name>1, ..." for count parameters (empty for none); the caller binds
// <name>0 ... <name>(count-1).
std::string NumberedParams(std::string_view name, size_t count);

}  // namespace radod::data::db

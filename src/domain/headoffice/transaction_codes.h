// Transaction codes of orders as the head office groups them.
#pragma once

#include <initializer_list>
#include <string>

namespace radod::domain::headoffice {

// Whether the code is one of the codes.
inline bool IsOneOf(const std::string& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == c) return true;
  return false;
}

}  // namespace radod::domain::headoffice

// Names of codes for the derived fields of the business modules: one lookup per list and code
// in a call, remembered for the rest of it.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "data/db/connection.h"

namespace radod::domain::codes {

class CodeNames {
 public:
  explicit CodeNames(data::db::Connection& connection) : connection_(connection) {}
  // NZV of the code in the code list (table SIF); empty when either is unknown or empty.
  const std::string& Name(const std::string& list, const std::string& code);

 private:
  data::db::Connection& connection_;
  std::map<std::pair<std::string, std::string>, std::string> names_;
};

}  // namespace radod::domain::codes

// Names of the PostgreSQL objects behind the query tool: the restricted role (one per server
// user) and the schema's wrapper function that runs a query under that role.
#pragma once

#include <string>
#include <string_view>

namespace radod::data::db {

inline constexpr std::string_view kQueryWrapperName = "radod_sql_query";

// "<server user>_query", within PostgreSQL's 63-byte limit for names.
inline std::string QueryRoleName(std::string_view serverUser) {
  constexpr std::string_view kSuffix = "_query";
  constexpr size_t kMaxName = 63;
  return std::string(serverUser.substr(0, kMaxName - kSuffix.size())) + std::string(kSuffix);
}

}  // namespace radod::data::db

// Business kinds from USR and the user's groups (GRPUSR, GRP) in group order.
#include "security/users/business_kinds.h"

#include "common/text.h"

namespace radod::security {

std::string GetBusinessKinds(data::db::Connection& connection, std::string_view user) {
  data::db::Query own(connection, "SELECT LimSfDjv FROM USR WHERE Usr = :USR");
  own.Set("USR", std::string(user));
  own.Open();
  // An unknown user gives an empty list, just as an empty LimSfDjv does.
  if (!own.Next()) return {};
  const data::Value limits = own.Get(size_t{0});
  std::string kinds(Trim(limits.IsNull() ? std::string() : limits.AsString()));
  own.Close();
  if (kinds.empty()) return {};

  data::db::Query groups(connection,
                         "SELECT G.LimSfDjv FROM GRPUSR U JOIN GRP G ON G.IdGrp = U.IdGrp "
                         "WHERE U.Usr = :USR ORDER BY U.IdGrp");
  groups.Set("USR", std::string(user));
  groups.Open();
  while (groups.Next()) {
    const data::Value v = groups.Get(size_t{0});
    if (v.IsNull()) continue;
    // Spaces and characters already present are skipped, so the user's own kinds keep their order
    // and group kinds follow in group order; e.g. own "AB" and a group "B C" give "ABC".
    for (const char c : v.AsString())
      if (c != ' ' && kinds.find(c) == std::string::npos) kinds += c;
  }
  std::string joined;
  // Each character becomes one item, so "ABC" is returned as "A,B,C".
  for (const char c : kinds) {
    if (!joined.empty()) joined += ',';
    joined += c;
  }
  return joined;
}

}  // namespace radod::security

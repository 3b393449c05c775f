// The status list and the order of a package's rights, read from the callers' texts into an
// allow-listed form: statuses become bound values, the order only names columns of NETPT.
#pragma once

#include <string>
#include <vector>

namespace radod::domain::rights {

struct PackageRightsFilter {
  bool valid = true;
  std::vector<std::string> statuses;  // empty: every status
  std::string orderBy = "IdNetPT";
};

// statusList: quoted one-letter codes separated by commas ("'V','Z'"), or empty. order:
// columns of NETPT separated by commas, each optionally followed by ASC or DESC, or empty.
// Anything else makes the filter invalid.
PackageRightsFilter MakePackageRightsFilter(const std::string& statusList,
                                            const std::string& order);

}  // namespace radod::domain::rights

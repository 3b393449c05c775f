// Allow-listed status lists and orders of a package's rights.
#include "domain/rights/package_rights_filter.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "common/text.h"

namespace radod::domain::rights {
namespace {

// The only names an order may use; matching ignores case, but the caller's own spelling of the
// column goes into the ORDER BY text.
constexpr const char* kColumns[] = {"IDNETPT",
                                    "SFDJV",
                                    "IDPOG",
                                    "IDPOGDPT",
                                    "DAN",
                                    "DANKNZ",
                                    "SFPT",
                                    "PREDMETZASTAVE",
                                    "NACINOBRACUNASTO",
                                    "SFSTO",
                                    "VELJADO",
                                    "VRD",
                                    "IZBRIS",
                                    "SFPRTEM",
                                    "IDNETPAKET",
                                    "STATUS",
                                    "GLAVNICA",
                                    "OBRESTI",
                                    "IDPOGTRP",
                                    "PREDDOSP",
                                    "GLVTCJODK",
                                    "TIPUPRAVICENJA",
                                    "DANIZBRISA",
                                    "PRTEMOPOMBA",
                                    "IDPT"};

std::string Upper(std::string text) {
  // The cast to unsigned char keeps toupper defined for characters with the high bit set.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> SplitOnComma(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, ',')) parts.emplace_back(Trim(part));
  return parts;
}

bool IsColumn(const std::string& name) {
  return std::any_of(std::begin(kColumns), std::end(kColumns),
                     [&](const char* column) { return Upper(name) == column; });
}

}  // namespace

// Blank texts keep the defaults: no statuses (every status) and the order IdNetPT. The first item
// that fails a check returns at once with valid false.
PackageRightsFilter MakePackageRightsFilter(const std::string& statusList,
                                            const std::string& order) {
  PackageRightsFilter filter;
  if (!Trim(statusList).empty()) {
    for (const std::string& code : SplitOnComma(statusList)) {
      // Example: "'V'" passes and stores "V"; "'VZ'", "V" and "'''" fail, since an item must be
      // exactly a quote, one letter or digit, and a quote.
      if (code.size() != 3 || code.front() != '\'' || code.back() != '\'' ||
          !std::isalnum(static_cast<unsigned char>(code[1]))) {
        filter.valid = false;
        return filter;
      }
      filter.statuses.push_back(code.substr(1, 1));
    }
  }
  if (!Trim(order).empty()) {
    std::string orderBy;
    for (const std::string& item : SplitOnComma(order)) {
      std::istringstream words(item);
      std::string column, direction, extra;
      // Example: "dan desc" gives column "dan" and direction "DESC"; "dan desc x" leaves "x" in
      // extra and makes the filter invalid.
      words >> column >> direction >> extra;
      const std::string dir = Upper(direction);
      if (!IsColumn(column) || !extra.empty() || !(dir.empty() || dir == "ASC" || dir == "DESC")) {
        filter.valid = false;
        return filter;
      }
      // The items are joined with ", " and the direction is written upper-case, so "dan desc,
      // idnetpt" becomes "dan DESC, idnetpt".
      orderBy += (orderBy.empty() ? "" : ", ") + column + (dir.empty() ? "" : " " + dir);
    }
    filter.orderBy = orderBy;
  }
  return filter;
}

}  // namespace radod::domain::rights

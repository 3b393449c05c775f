// Status-list parameters and checked orderings.
#include "domain/orders/order_listing.h"

#include <cctype>
#include <sstream>

#include "common/errors.h"
#include "common/text.h"

namespace radod::domain::orders {
namespace {

// True only for a non-empty name that starts with an ASCII letter or underscore and goes on with
// letters, digits or underscores. SafeOrderBy checks both the alias and the column with it, so
// only plain names ever reach the ordering text.
bool IsIdentifier(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

// Placeholders are numbered from 0 in the order of the codes, so two codes give
// ":STATUS0,:STATUS1". An empty vector gives empty text.
std::string StatusParams(const std::vector<std::string>& codes) {
  std::string text;
  for (size_t i = 0; i < codes.size(); ++i)
    text += (i ? ",:STATUS" : ":STATUS") + std::to_string(i);
  return text;
}

// Must get the same vector as StatusParams, because parameter STATUSi takes codes[i].
void BindStatusParams(data::query::TUniQuery& query, const std::vector<std::string>& codes) {
  for (size_t i = 0; i < codes.size(); ++i) query.SetParam("STATUS" + std::to_string(i), codes[i]);
}

std::string SafeOrderBy(const std::string& orderBy, const std::vector<data::FieldDef>& columns) {
  std::string result;
  std::stringstream items(orderBy);
  std::string item;
  bool any = false;
  // Each comma item may hold at most two words. For example, "N.Naziv desc" splits into alias "N",
  // column "Naziv" and direction "desc". An empty item such as the middle of "a,,b" names no known
  // column and throws.
  while (std::getline(items, item, ',')) {
    std::stringstream words{std::string(Trim(item))};
    std::string name, direction, extra;
    words >> name >> direction >> extra;
    const size_t dot = name.find('.');
    const std::string alias = dot == std::string::npos ? std::string() : name.substr(0, dot);
    const std::string column = dot == std::string::npos ? name : name.substr(dot + 1);
    bool known = false;
    for (const data::FieldDef& def : columns) known = known || IEquals(def.name, column);
    const bool directionOk =
        direction.empty() || IEquals(direction, "ASC") || IEquals(direction, "DESC");
    if (!known || !IsIdentifier(column) || (!alias.empty() && !IsIdentifier(alias)) ||
        !directionOk || !extra.empty())
      throw RadodError(ec::InvalidOrderBy, {orderBy});
    // The name is kept as written and only the direction is upper-cased, so "n.naziv desc" becomes
    // "n.naziv DESC".
    result += (any ? ", " : "") + name + (direction.empty() ? "" : " " + ToUpperAscii(direction));
    any = true;
  }
  // An empty ordering text yields no items, and that is also rejected.
  if (!any) throw RadodError(ec::InvalidOrderBy, {orderBy});
  return result;
}

}  // namespace radod::domain::orders

// The rights checker's per-instance answer cache.
#include "security/rights/rights_checker.h"

namespace radod::security {

bool TRights1::Check(std::string_view right, std::string_view data) {
  // Right and data are joined with '#', so Check("X", "") and Check("X", "1") are cached apart, as
  // "X#" and "X#1".
  std::string key(right);
  key += '#';
  key += data;
  if (const auto found = cache_.find(key); found != cache_.end()) return found->second == "Y";
  if (!OnCheck) return false;
  const bool answer = OnCheck(right, data);
  cache_.emplace(std::move(key), answer ? "Y" : "N");
  return answer;
}

}  // namespace radod::security

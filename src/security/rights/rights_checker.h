// TRights1, the rights checker component: answers whether a right (with an optional data text)
// is held by asking its OnCheck event once and remembering the answer for its own lifetime.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace radod::security {

class TRights1 {
 public:
  // The lookup behind the checker: right code and data text give the answer.
  using CheckEvent = std::function<bool(std::string_view right, std::string_view data)>;

  CheckEvent OnCheck;

  // The remembered answer for right + "#" + data ("Y" true, "N" false), else the answer of
  // OnCheck, remembered. Without an OnCheck the answer is false and nothing is remembered. A
  // failing OnCheck passes its error on and remembers nothing.
  bool Check(std::string_view right, std::string_view data);

  // Forgets every remembered answer.
  void ClearCache() { cache_.clear(); }

 private:
  std::map<std::string, std::string, std::less<>> cache_;
};

}  // namespace radod::security

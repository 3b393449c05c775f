// TBNTBODM: the tariff list (table BNT). Tariff names are read once per module, so that a list
// of contracts names its tariffs from one read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "data/bo/tbodm.h"

namespace radod::domain::codes {

class TBNTBODM : public data::bo::TBODM {
 public:
  explicit TBNTBODM(data::pool::TDM* dm) : TBODM(dm) {}

  // The name (Nzv) of the tariff; empty when there is no such tariff.
  std::string GetBntNzv(int64_t sfBnt);

 private:
  std::optional<std::map<int64_t, std::string>> names_;
};

}  // namespace radod::domain::codes

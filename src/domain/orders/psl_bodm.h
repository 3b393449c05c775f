// TPSLBODM, the executions (table PSL) of an order-book order, with the broker's name.
#pragma once

#include <cstdint>
#include <string>

#include "data/bo/tbodm.h"

namespace radod::domain::orders {

class TPSLBODM : public data::bo::TBODM {
 public:
  using data::bo::TBODM::TBODM;

  // The packet of the order's executions by day and time, each with SfBrkLKP (the broker's
  // name); empty when the order id is 0 or the order has none.
  std::string GetExecutions(int64_t idNrc);
};

}  // namespace radod::domain::orders

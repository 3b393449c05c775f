// What the order modules need of cash accounts and cash-account orders.
#pragma once

#include <cstdint>
#include <optional>

namespace radod::domain::orders {

class CashAccountPort {
 public:
  virtual ~CashAccountPort() = default;
  // The account id the cash-account order now carries; nothing when it carries none.
  virtual std::optional<int64_t> AccountOfCashOrder(int64_t idNetRcn) = 0;
};

}  // namespace radod::domain::orders

// What the order modules need of the currency data: the exchange rate of a currency on a rate
// list for a day.
#pragma once

#include <string>

#include "common/date_time.h"

namespace radod::domain::orders {

class CurrencyPort {
 public:
  virtual ~CurrencyPort() = default;
  // The rate of one unit of the currency on the list, valid on the day; 0 when none is known.
  virtual double ExchangeRate(const std::string& sfVln, const std::string& sfVlt, DateTime day) = 0;
};

}  // namespace radod::domain::orders

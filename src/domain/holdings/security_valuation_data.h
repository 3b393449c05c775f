// The per-unit valuation data of a security on a day: its nominal, price unit, currency and
// rate list, and from its running coupon the current principal, the accrued interest and the
// revaluation per unit.
#pragma once

#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "data/db/connection.h"

namespace radod::domain::holdings {

struct SecurityValuationData {
  int64_t sfVp = 0;
  std::string krt;
  std::string sfGlvEnt;  // price unit: a currency code, or "%" (percent of nominal)
  std::string sfVlt;     // the price unit, or the nominal currency for "%"
  std::string sfVlnVp;   // the security's rate list, "0" when empty
  std::string sfFis;     // fiscal class
  double glvNmn = 0;     // nominal per unit
  double glvTcjTrn = 0;  // nominal per unit for prices: 100 for "%"
  int64_t sfKpn = 0;     // the running coupon (0: none)
  double glvTrn = 0;     // current principal per unit
  double glvOsn = 0;     // base principal per unit
  double obrTrn = 0;     // accrued interest per unit
  double revTrn = 0;     // accrued revaluation per unit
};

// Reads the security and computes its per-unit amounts on the day. Fails with "Manjka VP. Id =
// %d." and the other texts of a security that cannot be valued; coupons of an index or of
// theoretical values answer "not implemented".
SecurityValuationData ReadSecurityValuationData(data::db::Connection& connection, int64_t sfVp,
                                                DateTime day);

}  // namespace radod::domain::holdings

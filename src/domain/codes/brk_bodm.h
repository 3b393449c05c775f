// TBRKBODM, the brokers (table BRK) with the name of their role.
#pragma once

#include <cstdint>
#include <string>

#include "data/bo/tbodm.h"

namespace radod::domain::codes {

class TBRKBODM : public data::bo::TBODM {
 public:
  using data::bo::TBODM::TBODM;

  // The packet of the broker with SFDELLKP, the name of its role (code list "DEL"); empty
  // when there is no such broker.
  std::string GetBroker(int64_t sfBrk);
  // The broker's name (BRK.NZV); empty when there is none.
  std::string BrokerName(int64_t sfBrk);
};

}  // namespace radod::domain::codes

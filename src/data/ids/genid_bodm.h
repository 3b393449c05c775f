// TGENIDBODM: named counters of table GENID ("NETPAKET.IDNETPAKET", ...), each raised by a
// conditional update that at most one of several concurrent callers wins.
#pragma once

#include <cstdint>
#include <string>

#include "data/bo/tbodm.h"

namespace radod::data::ids {

class TGENIDBODM : public bo::TBODM {
 public:
  using bo::TBODM::TBODM;

  // The next value of the counter: 1 for a counter without a row (the row is then inserted),
  // else the stored value plus 1. The counter name is bound as a parameter, never written
  // into the statement. A caller that loses a race reads again, up to 100 attempts in all,
  // then ecErrorGENID. Runs in the connection's transaction, if any.
  int64_t NextGenId(const std::string& name);
};

}  // namespace radod::data::ids

// Order-condition sections for the caller: the right check, then the code-list module.
#include "domain/codes/order_conditions.h"

#include "domain/codes/sif_bodm.h"
#include "security/rights/rgt_bodm.h"

namespace radod::domain::codes {

void AddOrderConditionSectionsForCaller(data::pool::TDM& dm,
                                        datapacket::MultiPartResponse& response) {
  security::TRGTBODM rights(&dm);
  const bool discretion = rights.CheckRight(kRightDiscretionOrders, false);
  TSIFBODM codes(&dm);
  codes.AddOrderConditionSections(response, discretion);
}

}  // namespace radod::domain::codes

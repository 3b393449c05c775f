// The registration-fee interface of the rights module, served by the fee module on the
// caller's connection.
#include "domain/rights/registration_fee.h"

#include "domain/rights/fees/sto_bodm.h"

namespace radod::domain::rights {

void ChargeRegistrationFee(data::pool::TDM& dm, const RegistrationFeeRequest& request) {
  fees::TSTOBODM(&dm).ChargeRegistrationFee(request);
}

double ValueSecurityLine(data::pool::TDM& dm, const SecurityLineFeeRequest& request) {
  return fees::TSTOBODM(&dm).ValueSecurityLine(request);
}

}  // namespace radod::domain::rights

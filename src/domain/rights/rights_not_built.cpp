// Until the registration fees are built, charging and valuing them answers the
// "not implemented" fault.
#include "common/errors.h"
#include "common/messages.h"
#include "domain/rights/registration_fee.h"

namespace radod::domain::rights {
namespace {

[[noreturn]] void NotBuilt(const char* what) { throw RadodError(ec::NotImplemented, {what}); }

}  // namespace

void ChargeRegistrationFee(data::pool::TDM&, const RegistrationFeeRequest&) {
  NotBuilt("ChargeRegistrationFee");
}

double ValueSecurityLine(data::pool::TDM&, const SecurityLineFeeRequest&) {
  NotBuilt("ValueSecurityLine");
}

}  // namespace radod::domain::rights

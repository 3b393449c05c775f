// The print data and the delivery-address screen of the branch-office service: GetPrintdata
// and GetOrderAddress.
#pragma once

#include "services/common/desktop_call.h"
#include "soap/service_registry.h"

namespace radod::services::branch {

void RegisterPrintOperations(soap::ServiceRegistry& registry, const DesktopService& service);

}  // namespace radod::services::branch

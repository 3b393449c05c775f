// The branch-office order screens: the package's order list, one order (new ones are created
// here), cancellation and change of a sent order, and an order's executions.
#pragma once

#include "services/common/desktop_call.h"
#include "soap/service_registry.h"

namespace radod::services::branch {

void RegisterOrderScreenOperations(soap::ServiceRegistry& registry, const DesktopService& service);

}  // namespace radod::services::branch

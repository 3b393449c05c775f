// The client and securities searches of the branch-office service: GetClients and GetStocks.
#pragma once

#include "services/common/desktop_call.h"
#include "soap/service_registry.h"

namespace radod::services::branch {

void RegisterSearchOperations(soap::ServiceRegistry& registry, const DesktopService& service);

}  // namespace radod::services::branch

// The branch-office operations on packages and orders: the package list, the package screen,
// status changes (save, send), deletion, revisions, and the save and deletion of orders.
#pragma once

#include "services/common/desktop_call.h"
#include "soap/service_registry.h"

namespace radod::services::branch {

void RegisterOrderOperations(soap::ServiceRegistry& registry, const DesktopService& service);

}  // namespace radod::services::branch

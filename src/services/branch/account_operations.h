// The branch-office operations of cash-account orders and authorised-person orders: the
// account list, the cash-account order screen with its save and deletion, and the
// authorised-person screen with its deletion.
#pragma once

#include "services/common/desktop_call.h"
#include "soap/service_registry.h"

namespace radod::services::branch {

void RegisterAccountOperations(soap::ServiceRegistry& registry, const DesktopService& service);

}  // namespace radod::services::branch

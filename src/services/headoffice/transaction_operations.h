// The head office's order screens: one order with what its screen needs, an order's executions
// or a right of a third party, and the data of the printed forms.
#pragma once

#include "services/common/desktop_call.h"
#include "soap/service_registry.h"

namespace radod::services::headoffice {

void RegisterTransactionOperations(soap::ServiceRegistry& registry, const DesktopService& service);

}  // namespace radod::services::headoffice

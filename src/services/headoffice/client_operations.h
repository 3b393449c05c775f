// The client operations of the head-office service: GetOsbSif and SaveOsbSif.
#pragma once

#include "services/common/desktop_call.h"
#include "soap/service_registry.h"

namespace radod::services::headoffice {

void RegisterClientOperations(soap::ServiceRegistry& registry, const DesktopService& service);

}  // namespace radod::services::headoffice

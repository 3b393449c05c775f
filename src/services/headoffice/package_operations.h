// The head office's package screens: the listing of sent packages, the package header with
// its take-over, the order list, the status history, the authorised persons, the release of a
// package taken over, and the custody request.
#pragma once

#include "services/common/desktop_call.h"
#include "soap/service_registry.h"

namespace radod::services::headoffice {

void RegisterPackageOperations(soap::ServiceRegistry& registry, const DesktopService& service);

}  // namespace radod::services::headoffice

// The head-office service: registers the operations of IKIVCentrala.
#pragma once

#include "soap/service_registry.h"

namespace radod::services::headoffice {

void RegisterHeadOfficeService(soap::ServiceRegistry& registry);

}  // namespace radod::services::headoffice

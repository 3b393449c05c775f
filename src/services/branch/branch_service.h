// The branch-office service: registers the operations of IKIVPoslovalnica that are built.
#pragma once

#include "soap/service_registry.h"

namespace radod::services::branch {

void RegisterBranchService(soap::ServiceRegistry& registry);

}  // namespace radod::services::branch

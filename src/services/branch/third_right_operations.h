// The branch screen of the rights of third parties.
#pragma once

#include "services/common/desktop_call.h"

namespace radod::services::branch {

void RegisterThirdRightOperations(soap::ServiceRegistry& registry, const DesktopService& service);

}  // namespace radod::services::branch

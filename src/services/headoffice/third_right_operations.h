// The head-office screen of a right of a third party.
#pragma once

#include "services/common/desktop_call.h"

namespace radod::services::headoffice {

void RegisterThirdRightOperations(soap::ServiceRegistry& registry, const DesktopService& service);

}  // namespace radod::services::headoffice

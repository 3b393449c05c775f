// The suitability-profile operations of the branch-office service: the questionnaire form, the
// save of a filled questionnaire, the computed profile and the suitability of a security.
#pragma once

#include "soap/service_registry.h"

namespace radod::services::branch {

void RegisterProfilOperations(soap::ServiceRegistry& registry);

}  // namespace radod::services::branch

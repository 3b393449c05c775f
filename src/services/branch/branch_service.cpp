// Operations of the branch-office service.
#include "services/branch/branch_service.h"

#include "host/version.h"

namespace radod::services::branch {

void RegisterBranchService(soap::ServiceRegistry& registry) {
  registry.Register("IKIVPoslovalnica", "GetVersion",
                    [](soap::SoapCall& call) { call.SetResult(host::FileVersion()); });
}

}  // namespace radod::services::branch

// The instance name: service name, lock name and log label of this server, "RADOD" unless
// radod.boot beside the executable sets InstanceName.
#pragma once

#include <string>

namespace radod::host {

// The cached name, or InstanceName of radod.boot (trimmed) when set, or "RADOD".
std::string GetInstanceName();
void ClearInstanceNameCache();

}  // namespace radod::host

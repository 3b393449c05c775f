// File version embedded at build time.
#include "host/version.h"

#include "build_version.h"

namespace radod::host {

std::string FileVersion() { return RADOD_FILE_VERSION; }

}  // namespace radod::host

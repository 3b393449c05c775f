// The file version of this build, four numbers ("4.0.1.0").
#pragma once

#include <string>

namespace radod::host {

std::string FileVersion();

}  // namespace radod::host

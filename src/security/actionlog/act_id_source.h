// Where the action log takes the keys of its entries: a function of the connection module and
// the identifier name ("IdAct"), by default the identifier generator.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "data/pool/tdm.h"

namespace radod::security {

using ActIdSource = std::function<int64_t(data::pool::TDM& dm, std::string_view name)>;

// The identifier generator (NewId) on the module's connection.
int64_t GeneratorActId(data::pool::TDM& dm, std::string_view name);

}  // namespace radod::security

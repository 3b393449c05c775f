// Where the action log takes the keys of its entries: a function of the connection module and
// the identifier name ("IdAct"), by default the database sequence of the ACT keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "data/pool/tdm.h"

namespace radod::security {

using ActIdSource = std::function<int64_t(data::pool::TDM& dm, std::string_view name)>;

// The next value of ACT_IDACT_SEQ on the module's connection for the name "IdAct" (letter
// case ignored); any other name fails with ecNotImplemented.
int64_t SequenceActId(data::pool::TDM& dm, std::string_view name);

}  // namespace radod::security

// The status history of a package from the action log, with the name of every status.
#pragma once

#include <cstdint>
#include <string>

#include "data/pool/tdm.h"

namespace radod::domain::headoffice {

// The package's entries with a status other than "0" (ACT.USRLKP, ACT.DATUM, ACT.URA, STATUS)
// and the column STATUSLKP holding each status's name ("?" for an unknown code); empty text
// without entries.
std::string PackageStatusHistory(data::pool::TDM& dm, int64_t idNetPaket);

}  // namespace radod::domain::headoffice

// The small branch-office operations that are complete in themselves: notices, the
// questionnaire warning, the new-forms switch, the fund checks and the read-only query tool.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/pool/tdm.h"

namespace radod::services::branch {

// NAZIV of OBVESTILA for the code, or empty.
std::string GetObvestilo(data::pool::TDM& dm, const std::string& sif);
// False only when the security's SFVPSKL row has ISSGAMSKL = "D".
bool GetAmundi(data::pool::TDM& dm, int sfVp);
// The fund kind of the security as the section "VRSSKL", or empty.
std::string GetFundType(data::pool::TDM& dm, int sfVp);
// The result of the one query of the request packet's field SQL as the section "SQLRESULT";
// statements containing INSERT or UPDATE are not run. The query runs guarded (see
// data/db/guarded_query.h); a refusal or failure answers a fixed message and hands the
// database's own text to log.
std::string GetSQL(data::pool::TDM& dm, const std::string& requestPacket,
                   const std::function<void(std::string_view)>& log = {});

}  // namespace radod::services::branch

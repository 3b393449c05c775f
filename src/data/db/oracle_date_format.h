// Oracle date format masks (as in TO_DATE and TO_CHAR): DD, MM, YYYY, YY, HH24, HH, MI, SS,
// FF/FF1-FF3 and literal characters; the mask is read without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace radod::data::db {

std::optional<DateTime> ParseOracleDate(std::string_view text, std::string_view mask);
std::string FormatOracleDate(DateTime value, std::string_view mask);

}  // namespace radod::data::db

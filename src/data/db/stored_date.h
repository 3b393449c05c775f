// The text form of date-time values in SQLite ("yyyy-mm-dd hh:nn:ss.zzz"): fixed width, so
// that text order is time order, with milliseconds kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace radod::data::db {

std::string FormatStoredDate(DateTime value);
// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss" or with a fraction of up to 6 digits (the
// PostgreSQL text form too); the separator between date and time may be "T". Fractions
// beyond milliseconds are cut off.
std::optional<DateTime> ParseStoredDate(std::string_view text);
// True for exactly the fixed-width form FormatStoredDate writes.
bool LooksLikeStoredDate(std::string_view text);

}  // namespace radod::data::db

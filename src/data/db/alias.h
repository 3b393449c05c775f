// Database aliases: dbalias.ini beside the executable, one [NAME] section per alias with
// DRIVER (SQLITE or POSTGRESQL), DATABASE and optionally DIALECT=MSSQL; without a file or a
// section the alias KIV is SQLite "kiv.db" beside the executable.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "data/db/connection.h"

namespace radod::data::db {

inline constexpr std::string_view kAliasFileName = "dbalias.ini";
inline constexpr std::string_view kBuiltInAlias = "KIV";
inline constexpr std::string_view kBuiltInDatabase = "kiv.db";

// The alias of that name (compared without regard to case), or empty when none is known.
// A section with an unknown DRIVER or DIALECT or without DATABASE is an error.
std::optional<AliasConfig> FindAlias(const std::filesystem::path& exeDir, std::string_view name);

}  // namespace radod::data::db

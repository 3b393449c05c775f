// Reading dbalias.ini: sections of KEY=VALUE lines; ";" and "#" start comment lines.
#include "data/db/alias.h"

#include <fstream>
#include <map>

#include "common/errors.h"
#include "common/text.h"

namespace radod::data::db {
namespace {

// The keys of the section named name, upper-case keys; empty when there is no such section.
std::optional<std::map<std::string, std::string>> ReadSection(const std::filesystem::path& file,
                                                              std::string_view name) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives the same result as a file without the section.
  if (!in) return std::nullopt;
  // Stays empty until a matching header appears, so a matching section with no keys still yields a
  // map, which differs from having no section.
  std::optional<std::map<std::string, std::string>> found;
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      // Headers match without regard to case; if the section appears twice, both parts fill one
      // map and later values overwrite earlier ones.
      inSection = IEquals(Trim(t.substr(1, t.size() - 2)), name);
      if (inSection && !found) found.emplace();
      continue;
    }
    const size_t eq = t.find('=');
    // Lines outside the section and lines without "=" are skipped; keys are stored upper-cased, so
    // lookups such as "DRIVER" match any spelling in the file.
    if (!inSection || eq == std::string_view::npos) continue;
    (*found)[ToUpperAscii(Trim(t.substr(0, eq)))] = std::string(Trim(t.substr(eq + 1)));
  }
  return found;
}

}  // namespace

std::optional<AliasConfig> FindAlias(const std::filesystem::path& exeDir, std::string_view name) {
  const auto section = ReadSection(exeDir / kAliasFileName, name);
  // The built-in alias is used when the file is missing and also when the file lacks its section;
  // any other name is then unknown.
  if (!section) {
    if (!IEquals(name, kBuiltInAlias)) return std::nullopt;
    return AliasConfig{std::string(kBuiltInAlias), Backend::SQLite,
                       (exeDir / kBuiltInDatabase).string(), std::string(kDriverSqlite)};
  }
  auto get = [&](const char* key) {
    const auto it = section->find(key);
    return it == section->end() ? std::string() : it->second;
  };
  AliasConfig alias;
  alias.name = std::string(name);
  // A missing DRIVER reads as empty text and so raises the unknown-driver error; the message
  // quotes the text as it was written.
  const std::string driver = ToUpperAscii(get("DRIVER"));
  if (driver == kDriverSqlite)
    alias.backend = Backend::SQLite;
  else if (driver == kDriverPostgres)
    alias.backend = Backend::PostgreSQL;
  else
    throw RadodError(ec::DbUnknownDriver, {get("DRIVER"), name});
  alias.driverName = driver;
  // DIALECT may only be MSSQL or repeat the driver. MSSQL only changes the reported driver name,
  // and the backend stays the one DRIVER chose.
  const std::string dialect = ToUpperAscii(get("DIALECT"));
  if (dialect == kDriverMssql)
    alias.driverName = dialect;
  else if (!dialect.empty() && dialect != driver)
    throw RadodError(ec::DbUnknownDriver, {get("DIALECT"), name});
  alias.database = get("DATABASE");
  if (alias.database.empty()) throw RadodError(ec::DbAliasNoDatabase, {name});
  // A relative SQLite file name is taken relative to exeDir; a PostgreSQL DATABASE is kept exactly
  // as written.
  if (alias.backend == Backend::SQLite) {
    const std::filesystem::path file(alias.database);
    alias.database = (file.is_absolute() ? file : exeDir / file).string();
  }
  return alias;
}

}  // namespace radod::data::db

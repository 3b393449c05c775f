// Boot values of the pool, with the defaults for missing or unusable values.
#include "data/pool/pool_settings.h"

#include <cstdint>

#include "common/text.h"

namespace radod::data::pool {
namespace {

// Returns fallback when the key is missing, its trimmed text is not an integer, or the value is
// below minimum or above INT32_MAX; e.g. " 7 " gives 7, while "0" read with minimum 1 gives
// fallback.
int ReadInt(const std::function<std::optional<std::string>(std::string_view)>& lookup,
            std::string_view key, int fallback, int minimum) {
  const auto text = lookup(key);
  if (!text) return fallback;
  const auto value = TryParseInt(Trim(*text));
  if (!value || *value < minimum || *value > INT32_MAX) return fallback;
  return static_cast<int>(*value);
}

}  // namespace

// Each key starts from the struct default, so a rejected value keeps it; ALIAS is only trimmed and
// gets no check.
PoolSettings PoolSettings::FromBoot(
    const std::function<std::optional<std::string>(std::string_view key)>& lookup) {
  PoolSettings s;
  s.MAXCON = ReadInt(lookup, "MAXCON", s.MAXCON, 1);
  s.MINCON = ReadInt(lookup, "MINCON", s.MINCON, 0);
  s.REQTO = ReadInt(lookup, "REQTO", s.REQTO, 0);
  s.IDLETO = ReadInt(lookup, "IDLETO", s.IDLETO, 0);
  s.CLEANUP = ReadInt(lookup, "CLEANUP", s.CLEANUP, 1);
  if (auto alias = lookup("ALIAS")) s.ALIAS = std::string(Trim(*alias));
  return s;
}

}  // namespace radod::data::pool

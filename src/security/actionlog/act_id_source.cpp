// The default key source of action-log entries: the identifier generator.
#include "security/actionlog/act_id_source.h"

#include <string>

#include "data/ids/id_bodm.h"

namespace radod::security {

int64_t GeneratorActId(data::pool::TDM& dm, std::string_view name) {
  return data::ids::TIDBODM(&dm).NewId(std::string(name));
}

}  // namespace radod::security

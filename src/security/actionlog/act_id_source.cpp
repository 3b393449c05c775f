// The default key source of action-log entries: the ACT sequence.
#include "security/actionlog/act_id_source.h"

#include <string>

#include "common/errors.h"
#include "common/text.h"

namespace radod::security {

int64_t SequenceActId(data::pool::TDM& dm, std::string_view name) {
  if (!IEquals(name, "IdAct"))
    throw RadodError(ec::NotImplemented, {"NewId(" + std::string(name) + ")"});
  data::db::Query query(dm.dbKiv(), "SELECT ACT_IDACT_SEQ.NEXTVAL AS NewId FROM dual");
  query.Open();
  if (!query.Next()) throw RadodError(ec::InternalError);
  return query.Get("NEWID").AsInt();
}

}  // namespace radod::security

// The declarative action log of a business table: one call registers the before-post and
// before-delete hooks that write the table's row entries.
#pragma once

#include <string>

#include "data/query/dm_table.h"
#include "security/actionlog/act_bodm.h"

namespace radod::security {

// From now on every post of the table writes an entry "+" (new row) or "^" (changed row) and
// every delete an entry "-", each for the row as it is about to be written or removed and
// before the database write, so a failing write leaves the entry to the caller's transaction.
// keyColumn and subject default to the table's first field and its table name (as LogRow).
// Hooks run in the order they were added: add this one after hooks that still fill the row
// (keys, audit columns). log must be bound to the connection module of the table's connection
// and must outlive every post and delete of the table.
void AttachActionLog(data::query::TDMTable& table, TACTBODM& log, std::string keyColumn = {},
                     std::string subject = {});

}  // namespace radod::security

// The Oracle functions the system's SQL uses, registered on a SQLite handle: NVL, DECODE,
// CONCAT (for "||"), TO_DATE, TO_CHAR, TRUNC, UPPER/LOWER beyond ASCII, and the helpers the
// dialect layer writes for SYSDATE, SYSTIMESTAMP and seq.NEXTVAL.
#pragma once

#include <sqlite3.h>

namespace radod::data::db {

// Registers the functions; raises ecDbError when SQLite refuses one.
void RegisterOracleFunctions(sqlite3* db);

}  // namespace radod::data::db

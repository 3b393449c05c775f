// Creates the PostgreSQL side of the dialect layer (schema radod_ora: TO_DATE with time,
// TRUNC of a date, TO_CHAR of a number, the DUAL view) once per database.
#pragma once

namespace radod::data::db {

class PgConnection;

// Creates or updates the dialect's objects when they are missing or older than this build;
// several processes may connect at once (an advisory lock orders them).
void EnsurePgDialect(PgConnection& connection);

}  // namespace radod::data::db

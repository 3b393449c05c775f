// The dialect objects of PostgreSQL, versioned so that a database is set up once.
#include "data/db/pg_dialect_setup.h"

#include <string>

#include "data/db/pg_connection.h"

namespace radod::data::db {
namespace {

// Raise when the objects below change; connections then recreate them.
constexpr int kDialectVersion = 1;
// Advisory lock key that orders concurrent set-ups of the dialect schema.
constexpr const char* kSetupLock = "SELECT pg_advisory_xact_lock(727001)";

// CREATE OR REPLACE and IF NOT EXISTS let the script run over an older version. TO_CHAR of a
// timestamp always writes DD.MM.YYYY, and TRUNC with an unknown unit truncates to the day.
const char* const kDialectSql = R"sql(
CREATE SCHEMA IF NOT EXISTS radod_ora;
CREATE OR REPLACE FUNCTION radod_ora.to_date(text, text) RETURNS timestamp
  LANGUAGE sql STABLE STRICT AS $$ SELECT to_timestamp($1, $2)::timestamp $$;
CREATE OR REPLACE FUNCTION radod_ora.trunc(timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT date_trunc('day', $1) $$;
CREATE OR REPLACE FUNCTION radod_ora.trunc(timestamp, text) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT date_trunc(CASE upper(trim($2))
      WHEN 'MM' THEN 'month' WHEN 'MON' THEN 'month' WHEN 'MONTH' THEN 'month'
      WHEN 'YYYY' THEN 'year' WHEN 'YEAR' THEN 'year' WHEN 'YY' THEN 'year' WHEN 'Y' THEN 'year'
      WHEN 'HH' THEN 'hour' WHEN 'HH24' THEN 'hour' WHEN 'MI' THEN 'minute'
      ELSE 'day' END, $1) $$;
CREATE OR REPLACE FUNCTION radod_ora.to_char(numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION radod_ora.to_char(bigint) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION radod_ora.to_char(integer) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION radod_ora.to_char(double precision) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION radod_ora.to_char(timestamp) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT to_char($1, 'DD.MM.YYYY') $$;
CREATE OR REPLACE VIEW radod_ora.dual AS SELECT 'X'::varchar(1) AS dummy;
-- Every role of the database may use the dialect (the query tool's restricted role too).
GRANT USAGE ON SCHEMA radod_ora TO PUBLIC;
GRANT SELECT ON radod_ora.dual TO PUBLIC;
)sql";

// The version is stored as the schema's comment; a missing schema, a missing comment or
// non-numeric text all give 0, so setup runs.
int InstalledVersion(PgConnection& connection) {
  PGresult* r = PQexec(connection.Handle(),
                       "SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace "
                       "WHERE nspname = 'radod_ora'");
  int version = 0;
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0))
    version = std::atoi(PQgetvalue(r, 0, 0));
  PQclear(r);
  return version;
}

}  // namespace

void EnsurePgDialect(PgConnection& connection) {
  // When versions already match, the set-up returns without taking a transaction or lock.
  if (InstalledVersion(connection) == kDialectVersion) return;
  connection.Exec("BEGIN");
  try {
    // The transaction-level lock is released at COMMIT or ROLLBACK. The second check under the
    // lock skips work another process finished while this one waited.
    connection.Exec(kSetupLock);
    if (InstalledVersion(connection) != kDialectVersion) {
      // PQexec without parameters runs several statements from one string, so the whole script
      // goes in one call.
      connection.Exec(kDialectSql);
      // Writes the version that InstalledVersion reads back on later connections.
      connection.Exec("COMMENT ON SCHEMA radod_ora IS '" + std::to_string(kDialectVersion) + "'");
    }
    connection.Exec("COMMIT");
  } catch (...) {
    // The rollback's result is discarded so that the original error is the one rethrown.
    PQclear(PQexec(connection.Handle(), "ROLLBACK"));
    throw;
  }
}

}  // namespace radod::data::db

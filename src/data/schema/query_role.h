// The restricted PostgreSQL role of the query tool, set up with the schema: SELECT on every
// table and view of the schema except the secret columns, and the wrapper function, owned
// by that role, through which the tool's queries run.
#pragma once

#include <string>

#include "data/db/connection.h"

namespace radod::data::schema {

struct QueryRoleSetup {
  bool ready = false;  // the query tool can run on this database
  std::string note;    // why not, for the logs
};

// Creates the role when the server's user may (superuser or CREATEROLE), and grants it
// what it needs on the current schema; safe to run at every start, which also covers tables
// added since. Concurrent runs on one database are ordered. SQLite needs nothing: answers
// ready. Never raises for a missing right; the query tool then refuses to run.
QueryRoleSetup EnsureQueryRole(db::Connection& connection);

// Whether the server's database user is a superuser (PostgreSQL; false on SQLite).
bool IsSuperuser(db::Connection& connection);

}  // namespace radod::data::schema

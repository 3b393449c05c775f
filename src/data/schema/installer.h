// Gives a new, empty database the schema of this system and its bootstrap rows (settings,
// identifier row, sequences, one administrator who must change the password at first login),
// and loads the optional demo data set on request.
#pragma once

#include <string>

#include "data/db/connection.h"

namespace radod::data::schema {

// Version written into the marker table RADOD_SCHEMA.
inline constexpr int kSchemaVersion = 1;

struct InstallOptions {
  // User name of the administrator row (at most 20 characters).
  std::string adminUser = "ADMIN";
  // The stored form (an Argon2id hash made by the password module) of the administrator's
  // initial password. Required when the database is new; the administrator must change the
  // password at the first login.
  std::string adminPasswordHash;
  // Load schema/demo.sql in the same transaction as the schema.
  bool loadDemo = false;
};

enum class InstallResult {
  Installed,         // the database was empty and now has the schema and bootstrap rows
  AlreadyInstalled,  // the marker was there; nothing was changed
  NotEmpty,          // tables without the marker: a database of another origin, left as it is
};

// Whether the database holds the marker table of an installed schema.
bool HasSchema(db::Connection& connection);

// At the first open of a database: installs everything in one transaction when the database
// is empty, and leaves any other database as it is. The connection must not be inside a
// transaction. Concurrent first opens of one database install it once. On PostgreSQL the
// query tool's restricted role is set up with the schema when the server's user may.
InstallResult EnsureSchema(db::Connection& connection, const InstallOptions& options);

// Brings a database installed by an earlier version up to this one: the session key column
// holds a 64-character hash.
void UpgradeSchema(db::Connection& connection);

// Loads the demo data set into an installed database once; answers false when it was already
// loaded. Fails with ecSchemaNotInstalled on a database without the schema.
bool LoadDemoData(db::Connection& connection);

}  // namespace radod::data::schema

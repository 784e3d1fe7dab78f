#pragma once
// The service's tables, created and brought up to date when the service starts. The version
// table holds the number of the last step applied; every step runs once, in order, in one
// transaction together with the new number, so a database is never left half migrated.

#include "server/Database.h"

namespace service {

// Number of the newest schema this program knows.
int64_t latestSchemaVersion();

// Applies the steps the database lacks; returns the version it ends at. Refuses (throws) a
// database whose schema is newer than this program.
int64_t migrateSchema(Database& database);

} // namespace service

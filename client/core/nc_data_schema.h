// The tables of the local database and the steps that create them and bring a file of an
// older client up to the current schema.
#pragma once

#include "client/core/sqlite3_db.h"

namespace ncdata {

// Runs the opening steps in order; throws SQLite3Exception on any failing statement.
void OpenSchema(SQLite3DB& db, bool webMode);

}  // namespace ncdata

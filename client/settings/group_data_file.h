// The group data file: one local user's row with its area names, the user's NVR address book
// and channel groups with their members, in an SQLite file with the local database's table
// layout. Passwords stay in the stored forms of the local database, so only the same user
// on the same account can use them.
#pragma once

#include <string>

#include "client/core/nc_data.h"

// Result codes of the group export and import (the page's worker reports them).
enum : int {
    GROUPDATA_OK = 0,
    GROUPDATA_REFUSED = 1,  // the file is another user's, or was written with another password
    GROUPDATA_IMPORT_FAILED = 2,
    GROUPDATA_EXPORT_FAILED = 3,
};

// What a file may hold; a file over the NVR limit or with a text longer than its column is
// refused whole, groups and members past their limits are left out, names are cut.
constexpr int GROUPDATA_MAX_NVRS = 128;
constexpr int GROUPDATA_MAX_GROUPS = 32;
constexpr int GROUPDATA_MAX_MEMBERS = 2048;
constexpr size_t GROUPDATA_NAME_CHARS = 63;

// The four tables as a new file declares them.
extern const char* const kGroupDataSchema[4];

// Writes the user's rows into the file (made when missing) in one transaction: 0, or 3 on
// any database error.
int WriteGroupDataFile(const std::string& path, const TNcStoredUser& data);
// Reads and checks a whole file: 0, or 2 when it is missing, not a group data file, damaged,
// has no user row or name, or breaks a limit. Nothing is taken from a file that fails.
int ReadGroupDataFile(const std::string& path, TNcStoredUser* out);

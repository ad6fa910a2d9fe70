// A group data file handed over by anyone: the input is an SQL script that builds the file
// (tables of any shape, rows of any values), then the import page's reader reads and checks
// it. Nothing may crash, and what a read that passed gives back keeps to the file's limits.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "client/settings/group_data_file.h"

namespace {

// The script may not reach other files.
int DenyFiles(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

struct TFiles {
    std::string dir, file;
    TFiles() {
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string tmpl = (base / "fuzz_groupdata.XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        file = dir + "/Group_admin.bak";
    }
    ~TFiles() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TFiles files;
    std::filesystem::remove(files.file);
    std::string script(reinterpret_cast<const char*>(data), size);
    sqlite3* db = nullptr;
    if (sqlite3_open(files.file.c_str(), &db) == SQLITE_OK) {
        sqlite3_set_authorizer(db, DenyFiles, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    TNcStoredUser read;
    if (ReadGroupDataFile(files.file, &read) == GROUPDATA_OK) {
        if (read.name.empty() || read.nvrs.size() > GROUPDATA_MAX_NVRS || read.groups.size() > GROUPDATA_MAX_GROUPS ||
            read.members.size() > GROUPDATA_MAX_MEMBERS)
            std::abort();
        for (const TEncGroupInfo& g : read.groups)
            if (strnlen(g.GroupName, sizeof g.GroupName) > GROUPDATA_NAME_CHARS) std::abort();
    }
    return 0;
}

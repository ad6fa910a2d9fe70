// A local database written by another program: the input is an SQL script that builds the
// file (tables of any shape, rows of any values), then the client opens it, migrates it and
// reads everything back through the NcData functions. Nothing may crash or read out of
// bounds, whatever the tables hold.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_data.h"
#include "client/core/nc_secret.h"

namespace {

// The script may not reach other files.
int DenyFiles(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

struct TFiles {
    std::string dir, db;
    TFiles() {
        // Shared memory where there is some: the file is rewritten for every input.
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string tmpl = (base / "fuzz_ncdata.XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        db = dir + "/ncdatahd.dat";
        NcSecretSetKeyFile((dir + "/secret.key").c_str());
    }
    ~TFiles() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void ReadAll(CNcData* data) {
    TNcUserInfo users[NCDATA_MAX_USERS];
    uint8_t n = 0;
    NcDataGetAllUser(users, &n);
    uint8_t id = 0;
    NcDataGetUserByName("pw", "admin", &id);
    std::vector<TNvrInfo> nvrs(128);
    for (int u = 0; u < n; ++u) {
        for (const char* area : users[u].Area) {
            uint8_t count = 0;
            NcDataGetNvrByArea(area, nvrs.data(), 128, data, users[u].NcUserId ? users[u].NcUserId : 1, &count);
        }
    }
    auto schemes = std::make_unique<TSchemeInfo[]>(NCDATA_SCHEME_NUM);
    uint8_t sn = 0;
    NcDataGetSchemes(schemes.get(), &sn, 1);
    NcDataGetWebSchemes("w", schemes.get(), &sn);
    auto cycles = std::make_unique<TCycleInfo[]>(64);
    uint16_t cn = 64;
    NcDataGetCycles(1, cycles.get(), &cn);
    cn = 64;
    NcDataGetWebCycles("w", cycles.get(), &cn);
    char text[250];
    NcDataGetUserSysCfg(1, "PTZ_step", text);
    TEncGroupInfo groups[33];
    uint16_t gn = 0;
    NcDataGetEncGroups(1, groups, 33, &gn);
    std::vector<TGroupEncDetail> members(2048);
    uint16_t mn = 2048;
    NcDataGetGroupEncDetails(members.data(), &mn, 1);
    std::vector<TRecAutoDownload> downloads;
    NcDataQueryRecAutoDownload(&downloads, 0, 0xFFFFFFFFu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TFiles files;
    std::filesystem::remove(files.db);
    std::string script(reinterpret_cast<const char*>(data), size);
    sqlite3* db = nullptr;
    if (sqlite3_open(files.db.c_str(), &db) == SQLITE_OK) {
        sqlite3_set_authorizer(db, DenyFiles, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    for (bool web : {false, true}) {
        CNcData handle;
        if (NcDataInit(&handle, files.db.c_str(), web) == NCDATA_OK) ReadAll(&handle);
        NcDataQuit();
    }
    return 0;
}

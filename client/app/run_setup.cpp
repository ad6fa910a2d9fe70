// desk_run_setup: prepares the data folder of a `make run` start: a fresh local database
// (the default user and its area) whose address book lists one NVR, marked for automatic
// connection. The data folder is the one the client uses (XDG_DATA_HOME/corvane).
//     desk_run_setup HOST:PORT [USER:PASSWORD]
#include <cstdio>
#include <cstring>
#include <string>

#include "client/core/nc_data.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: desk_run_setup HOST:PORT [USER:PASSWORD]\n");
        return 2;
    }
    std::string target = argv[1];
    size_t colon = target.rfind(':');
    std::string host = target.substr(0, colon);
    int port = colon == std::string::npos ? 1730 : atoi(target.c_str() + colon + 1);
    std::string account = argc > 2 ? argv[2] : "admin:admin123";
    size_t sep = account.find(':');
    std::string user = account.substr(0, sep), pwd = sep == std::string::npos ? "" : account.substr(sep + 1);
    if (host.empty() || port <= 0 || port > 65535 || user.size() > 32 || pwd.size() > 31) {
        fprintf(stderr, "desk_run_setup: bad NVR address or account\n");
        return 2;
    }
    CNcGlobal global;
    CNcLocalDataCenter center(&global);
    if (!center.InitDB(false)) {
        fprintf(stderr, "desk_run_setup: the local database cannot be opened\n");
        return 1;
    }
    TNvrInfo r{};
    r.NcUserId = 1;
    snprintf(r.AreaName, sizeof r.AreaName, "%s", "default");
    snprintf(r.NvrName, sizeof r.NvrName, "%s", "NVR");
    snprintf(r.NvrAddr, sizeof r.NvrAddr, "%s", host.c_str());
    r.NvrPort = uint16_t(port);
    snprintf(r.NvrUserName, sizeof r.NvrUserName, "%s", user.c_str());
    snprintf(r.NvrPwd, sizeof r.NvrPwd, "%s", pwd.c_str());
    r.IsSavNvrUserName = r.IsSavNvrPwd = 1;
    r.IsAutoConnect = 1;
    int rc = NcDataAddNvr(&r, center.Database());
    center.QuitDB();
    if (rc != NCDATA_OK && rc != NCDATA_NVR_EXISTS) {
        fprintf(stderr, "desk_run_setup: the NVR cannot be listed (%d)\n", rc);
        return 1;
    }
    printf("desk_run_setup: %s lists %s:%d\n", CNcLocalDataCenter::GetDbPath().c_str(), host.c_str(), port);
    return 0;
}

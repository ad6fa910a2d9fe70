// desk_run_setup: prepares the data folder of a `make run` start: a fresh local database
// (the default user and its area) whose address book lists the NVRs given (named "NVR",
// "NVR-2", ...), each marked for automatic connection. The data folder is the one the client
// uses (XDG_DATA_HOME/corvane).
//     desk_run_setup HOST:PORT[,HOST:PORT...] [USER:PASSWORD]
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "client/core/nc_data.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"

namespace {

bool ParseAddress(const std::string& target, std::string* host, int* port) {
    const size_t colon = target.rfind(':');
    *host = target.substr(0, colon);
    *port = colon == std::string::npos ? 1730 : atoi(target.c_str() + colon + 1);
    return !host->empty() && *port > 0 && *port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: desk_run_setup HOST:PORT[,HOST:PORT...] [USER:PASSWORD]\n");
        return 2;
    }
    std::vector<std::pair<std::string, int>> nvrs;
    const std::string list = argv[1];
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        std::string host;
        int port = 0;
        if (!ParseAddress(list.substr(at, comma - at), &host, &port)) {
            fprintf(stderr, "desk_run_setup: bad NVR address or account\n");
            return 2;
        }
        nvrs.emplace_back(host, port);
        at = comma + 1;
    }
    std::string account = argc > 2 ? argv[2] : "admin:admin123";
    size_t sep = account.find(':');
    std::string user = account.substr(0, sep), pwd = sep == std::string::npos ? "" : account.substr(sep + 1);
    if (user.size() > 32 || pwd.size() > 31) {
        fprintf(stderr, "desk_run_setup: bad NVR address or account\n");
        return 2;
    }
    CNcGlobal global;
    CNcLocalDataCenter center(&global);
    if (!center.InitDB(false)) {
        fprintf(stderr, "desk_run_setup: the local database cannot be opened\n");
        return 1;
    }
    for (size_t i = 0; i < nvrs.size(); ++i) {
        const std::string& host = nvrs[i].first;
        const int port = nvrs[i].second;
        TNvrInfo r{};
        r.NcUserId = 1;
        snprintf(r.AreaName, sizeof r.AreaName, "%s", "default");
        if (i == 0)
            snprintf(r.NvrName, sizeof r.NvrName, "%s", "NVR");
        else
            snprintf(r.NvrName, sizeof r.NvrName, "NVR-%zu", i + 1);
        snprintf(r.NvrAddr, sizeof r.NvrAddr, "%s", host.c_str());
        r.NvrPort = uint16_t(port);
        snprintf(r.NvrUserName, sizeof r.NvrUserName, "%s", user.c_str());
        snprintf(r.NvrPwd, sizeof r.NvrPwd, "%s", pwd.c_str());
        r.IsSavNvrUserName = r.IsSavNvrPwd = 1;
        r.IsAutoConnect = 1;
        const int rc = NcDataAddNvr(&r, center.Database());
        if (rc != NCDATA_OK && rc != NCDATA_NVR_EXISTS) {
            center.QuitDB();
            fprintf(stderr, "desk_run_setup: the NVR cannot be listed (%d)\n", rc);
            return 1;
        }
        printf("desk_run_setup: %s lists %s:%d\n", CNcLocalDataCenter::GetDbPath().c_str(), host.c_str(), port);
    }
    center.QuitDB();
    return 0;
}

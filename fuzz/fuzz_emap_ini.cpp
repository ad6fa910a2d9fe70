// The texts of the e-map from outside: a map data file's companion INI with its points, and
// the per-user map configuration with its map sections.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "client/emap/emap_map_file.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "compat/win32/core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        std::string d = "/tmp/fuzz_emap_ini_" + std::to_string(getpid());
        corvane::win32::detail::MakeDirs(d);
        return d;
    }();
    for (const char* name : {"/m.ini", "/ncemap.map"}) {
        if (FILE* f = fopen((dir + name).c_str(), "wb")) {
            fwrite(data, 1, size, f);
            fclose(f);
        }
    }
    TEMapPointList points;
    ReadMapPoints(dir + "/m.vxml", 3, 2, nullptr, points);
    if (points.size() > EMAP_MAX_POINTS) __builtin_trap();
    static CNCDataEMapManagerEx* manager = new CNCDataEMapManagerEx(nullptr, nullptr, dir);
    for (uint8_t user = 0; user < 3; ++user) {
        manager->ReloadForUser(user);
        for (uint8_t id : manager->MapIds())
            if (id == 0 || id > EMAP_MAX_MAPS) __builtin_trap();
        manager->ReleaseUserData();
    }
    return 0;
}

// The e-map scenarios' map: "Gate" under the area "Plant", of the administrator, from a JPEG
// ffmpeg makes, written into the client's data folder while the client is down.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/emap/emap_map_file.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "testing/acceptance/desk_session.h"

namespace acceptance {

// ffmpeg's lavfi sources of the map's picture: a plain grey, and a busy test picture.
inline constexpr const char* kGreyPlan = "color=c=0x708090:size=800x600";
inline constexpr const char* kTestPlan = "testsrc2=size=800x600";

// The JPEG the map is made from, in the scenario's run folder.
inline std::string PlanPicture(CDeskSession& s) { return s.RunDir() + "/plan.jpg"; }

// The map made from the lavfi `source` and selected, so that the e-map page shows it first
// after the client starts again; its data file goes to `file`.
inline testing::AssertionResult MakeGateMap(CDeskSession& s, const std::string& source, std::string* file) {
    const std::string jpeg = PlanPicture(s);
    if (corvane_test::RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source,
                                  "-frames:v", "1", jpeg}) != 0)
        return testing::AssertionFailure() << "ffmpeg makes no picture";
    CNCDataEMapManagerEx manager(nullptr, nullptr, s.RunDir() + "/data/corvane");
    manager.ReloadForUser(1);
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_AREA;
    CopyEMapText(a.szName, "Plant");
    if (manager.CreateMap(a, 0) != 1) return testing::AssertionFailure() << "the area is not made";
    a.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(a.szName, "Gate");
    CopyEMapText(a.szPicPath, jpeg.c_str());
    if (manager.CreateMap(a, 1) != 1) return testing::AssertionFailure() << "the map is not made";
    TEMapInfo gate;
    if (manager.GetEMapInfo(2, &gate) != 1) return testing::AssertionFailure() << "the map is not found";
    *file = gate.EMapConfigFile;
    manager.SelectMap(2);
    manager.ReleaseUserData();
    return testing::AssertionSuccess();
}

// The client started against `sim` and logged in, then ended for the map made from `source`,
// and started and logged in again: the e-map page shows that map first.
inline testing::AssertionResult StartWithGateMap(CDeskSession& s, const TSimSpec& sim, const std::string& source,
                                                 std::string* file) {
    if (!s.Start(sim)) return testing::AssertionFailure() << "the session does not start";
    if (testing::AssertionResult in = LogInWithTree(s); !in) return in;
    if (testing::AssertionResult down = StopDesk(s); !down) return down;
    if (testing::AssertionResult made = MakeGateMap(s, source, file); !made) return made;
    return RestartLoggedIn(s);
}

// The grey of kGreyPlan, give or take what JPEG makes of it.
inline bool IsMapGrey(uint32_t rgb) {
    const int want[3] = {0x70, 0x80, 0x90};
    for (int i = 0; i < 3; ++i)
        if (std::abs(int((rgb >> (16 - 8 * i)) & 0xFF) - want[i]) > 8) return false;
    return true;
}

}  // namespace acceptance

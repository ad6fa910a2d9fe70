// Fuzz target: the NVR's replies a live pane reads (begin-view and switch notifications,
// environment-sensor records), the device-configuration records the PTZ panel reads, and a
// preset file the preset window reads, fed with the raw input on a pane that views a channel.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/ptz_panel.h"
#include "client/liveview/ptz_preset_file.h"
#include "client/liveview/tests/fake_pane_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FakePaneEnv env;
    FakePlayWnd play;
    TPaneBrowseInfo info;
    CMonitorBodyPaneUI pane(&env);
    pane.AttachPlayWnd(&play, &info);
    info.nState = PANE_VIEWING;
    info.wNvrInsId = 1;
    info.byDevId = 1;
    info.byChnId = 0;

    TBrowseParam reply{};
    memcpy(&reply, data, size < sizeof reply ? size : sizeof reply);
    pane.OnSwitchViewNty(reply, size ? data[0] % 60 : 0);
    pane.OnSensorData(data, size);
    info.nState = PANE_REQUESTED;
    pane.OnBeginViewNty(1u << 16, &reply);

    TDevConfig cfg;
    if (ParseDevConfig(data, size, &cfg)) {
        std::vector<uint16_t> paths;
        ParseCruisePaths(cfg.data, cfg.len, &paths);
        ParseFunctionStates(cfg.data, cfg.len);
    }

    static const std::string dir = "/tmp/corvane_fuzz_preset_" + std::to_string(getpid());
    static const bool made = [] { return system(("mkdir -p '" + dir + "'").c_str()) == 0; }();
    if (made) {
        const std::string file = dir + "/1.ini";
        if (FILE* f = fopen(file.c_str(), "wb")) {
            fwrite(data, 1, size, f);
            fclose(f);
        }
        CPtzPresetFile presets(dir, file);
        for (int n : presets.Presets()) presets.PicturePath(n);
    }
    return 0;
}

// mapdesk: the e-map viewer.
#include <string>

#include "client/uikit/stop_signals.h"
#include "compat/win32/win32.h"
#include "mapdesk/app/emap_entry.h"
#include "mapdesk/app/emap_instance.h"

namespace {

// The folder keeps its closing slash, so names can be appended directly: "/opt/a/mapdesk" gives
// "/opt/a/". A path without a slash, or an empty one, gives "./".
std::string ProgramFolder() {
    char path[1024] = {};
    GetModuleFileNameA(nullptr, path, sizeof path - 1);
    const std::string p = path;
    const size_t cut = p.find_last_of('/');
    return cut == std::string::npos ? std::string("./") : p.substr(0, cut + 1);
}

}  // namespace

int main(int argc, char** argv) {
    HoldStopSignals();
    mapdesk::TEmapStart start;
    start.stopSignals = true;
    start.sharePlayerInstance = true;
    start.mutexName = mapdesk::kProgramMutex;
    start.commandLine = mapdesk::EmapCommandLine(argc, argv);
    start.instancePath = ProgramFolder();
    // The factory is handed the instance path, so that must be set before this line.
    start.makeFrame = mapdesk::EmapMainFrameFactory(start.instancePath);
    mapdesk::RunEmapStart(start);
    return 0;
}

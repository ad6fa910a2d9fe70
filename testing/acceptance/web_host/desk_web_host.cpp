// A hosting page's stand-in for the acceptance scenarios: a plain top-level window in which
// the client runs for one NVR, as the page's plug-in runs it: the client library beside this
// program is loaded and started through its exported entry.
//     desk_web_host ADDRESS NVR-PORT
// SIGTERM and SIGINT, the loss of its X server (which asks for the same end) and closing the
// page window ask the hosted client to close, as a page does when it goes; the program ends
// once the client has closed, so that a scenario can end it by its id.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/uikit/stop_signals.h"
#include "compat/win32/win32_window.h"

namespace {

using NvrRunFn = int (*)(HWND parent, const char* nvrAddr, void* unused, uint16_t httpPort, uint16_t nvrPort);
using GetClientWindowFn = HWND (*)();

// The window message by which a host asks the hosted client's main window to close.
constexpr UINT kCloseHostedClient = 1911;
// While the client is still starting (no main window yet) the request is made again.
constexpr UINT_PTR kCloseRetryTimer = 1;
constexpr UINT kCloseRetryMs = 100;

GetClientWindowFn g_clientWindow = nullptr;

std::string BesideProgram(const char* file) {
    char exe[1024] = {};
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string();
    return dir.substr(0, dir.find_last_of('/') + 1) + file;
}

LRESULT CALLBACK PageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_CLOSE && !(msg == WM_TIMER && wParam == kCloseRetryTimer))
        return DefWindowProcA(page, msg, wParam, lParam);
    HWND client = g_clientWindow ? g_clientWindow() : nullptr;
    if (IsWindow(client)) {
        KillTimer(page, kCloseRetryTimer);
        PostMessageA(client, kCloseHostedClient, 0, 0);
    } else {
        SetTimer(page, kCloseRetryTimer, kCloseRetryMs, nullptr);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the client library is loaded: no thread of it may take the signals.
    HoldStopSignals();
    if (argc != 3) return 2;
    const std::string lib = BesideProgram("libcorvane_desk.so");
    void* module = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "desk_web_host: %s\n", dlerror());
        return 3;
    }
    auto run = reinterpret_cast<NvrRunFn>(dlsym(module, "NVR_RUN"));
    g_clientWindow = reinterpret_cast<GetClientWindowFn>(dlsym(module, "GetHwnd_NVR"));
    if (!run || !g_clientWindow) {
        std::fprintf(stderr, "desk_web_host: no NVR_RUN or GetHwnd_NVR in %s\n", lib.c_str());
        return 3;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = "DeskWebPage";
    RegisterClassA(&wc);
    HWND page = CreateWindowExA(0, "DeskWebPage", "Web page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1600, 1000,
                                nullptr, nullptr, nullptr, nullptr);
    StartStopSignalWatch(page, WM_CLOSE, [](const char* line) { std::fprintf(stderr, "desk_web_host: %s", line); });
    const int result = run(page, argv[1], nullptr, 0, uint16_t(std::atoi(argv[2])));
    StopStopSignalWatch();
    if (IsWindow(page)) DestroyWindow(page);
    return result;
}

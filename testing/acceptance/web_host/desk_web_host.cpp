// A hosting page's stand-in for the acceptance scenarios: a plain top-level window in which
// the client runs for one NVR, as the page's plug-in runs it: the client library beside this
// program is loaded and started through its exported entry.
//     desk_web_host ADDRESS NVR-PORT
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compat/win32/win32_window.h"

namespace {

using NvrRunFn = int (*)(HWND parent, const char* nvrAddr, void* unused, uint16_t httpPort, uint16_t nvrPort);

std::string BesideProgram(const char* file) {
    char exe[1024] = {};
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string();
    return dir.substr(0, dir.find_last_of('/') + 1) + file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string lib = BesideProgram("libcorvane_desk.so");
    void* module = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "desk_web_host: %s\n", dlerror());
        return 3;
    }
    auto run = reinterpret_cast<NvrRunFn>(dlsym(module, "NVR_RUN"));
    if (!run) {
        std::fprintf(stderr, "desk_web_host: no NVR_RUN in %s\n", lib.c_str());
        return 3;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DeskWebPage";
    RegisterClassA(&wc);
    HWND page = CreateWindowExA(0, "DeskWebPage", "Web page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1600, 1000,
                                nullptr, nullptr, nullptr, nullptr);
    return run(page, argv[1], nullptr, 0, uint16_t(std::atoi(argv[2])));
}

// webctl_host: the control's test host. Registers the control's library when asked, then
// shows the test page beside the control until the window is closed.
//
//   webctl_host [--register LIBRARY] [--page FILE] [--port N] [--road]
//
// The page's fields start with the NVR at the given port; with --road the page also logs in
// and starts a live view by itself (the control's own tests).
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compat/com/com_server.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "webctl/host/host_wnd.h"

namespace {

const char kRegisterEntry[] = "DllRegisterServer";
volatile sig_atomic_t g_stop = 0;

void OnStop(int) { g_stop = 1; }

int Register(const std::string& library) {
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "webctl_host: %s\n", dlerror());
        return 1;
    }
    auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(lib, kRegisterEntry));
    const HRESULT hr = reg ? reg() : E_FAIL;
    if (FAILED(hr)) fprintf(stderr, "webctl_host: registering %s failed (0x%08X)\n", library.c_str(), unsigned(hr));
    return FAILED(hr) ? 1 : 0;
}

// The page's snapshots go into the user's pictures folder, one of the folders the control
// writes files in (made when it is not there yet); empty when there is none.
std::string PicturesFolder() {
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, 0, path) != 0 || !*path) return "";
    struct stat st {};
    if (stat(path, &st) != 0 && mkdir(path, 0700) != 0) return "";
    return path;
}

// A value for the page's address: every byte but letters, digits and "/-_." as %XX.
std::string UrlValue(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string page = WEBCTL_HOST_PAGE, port;
    bool road = false;
    for (int i = 1; i < argc; i++) {
        const std::string opt = argv[i];
        const bool valued = opt == "--register" || opt == "--page" || opt == "--port";
        if (opt == "--road") {
            road = true;
        } else if (valued && i + 1 < argc) {
            const std::string value = argv[++i];
            if (opt == "--register" && Register(value) != 0) return 1;
            if (opt == "--page") page = value;
            if (opt == "--port") port = value;
        } else {
            fprintf(stderr, "usage: webctl_host [--register LIBRARY] [--page FILE] [--port N] [--road]\n");
            return 2;
        }
    }
    if (port.empty()) return 0;  // registration only
    CoInitialize(nullptr);
    const std::string pictures = PicturesFolder();
    webctl::CWebctlHostWnd host(page + "?port=" + port + (pictures.empty() ? "" : "&snapdir=" + UrlValue(pictures)) +
                                (road ? "&road=1" : ""));
    if (!host.Open(0, 0)) {
        fprintf(stderr, "webctl_host: %s\n", host.Error().c_str());
        return 1;
    }
    // Runs until the window is closed or the program is asked to stop.
    signal(SIGTERM, OnStop);
    signal(SIGINT, OnStop);
    while (IsWindow(host.GetHWND()) && !g_stop) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        usleep(5000);
    }
    if (IsWindow(host.GetHWND())) DestroyWindow(host.GetHWND());
    CoUninitialize();
    return 0;
}

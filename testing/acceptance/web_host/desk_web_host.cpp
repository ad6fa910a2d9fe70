// A hosting page's stand-in for the acceptance scenarios: a plain top-level window in which
// the client runs for one NVR, as the page's plug-in runs it.
//     desk_web_host ADDRESS NVR-PORT
#include <cstdint>
#include <cstdlib>

#include "client/app/desk_entry.h"
#include "compat/win32/win32_window.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DeskWebPage";
    RegisterClassA(&wc);
    HWND page = CreateWindowExA(0, "DeskWebPage", "Web page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1600, 1000,
                                nullptr, nullptr, nullptr, nullptr);
    return NVR_RUN(page, argv[1], nullptr, 0, uint16_t(std::atoi(argv[2])));
}

#include "client/app/desk_entry.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include <string>

#include "client/app/crash_filter.h"
#include "client/app/desk_startup.h"
#include "client/app/http_request.h"
#include "client/app/main_frame.h"
#include "client/app/p2p_startup.h"
#include "client/uikit/colour_chooser.h"
#include "client/uikit/font_chooser.h"
#include "client/uikit/instance_handoff.h"
#include "client/uikit/stop_signals.h"
#include "nvrlink/core/nclib_app.h"
#include "client/core/nc_global.h"
#include "client/core/shared_records.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/uikit/file_chooser.h"
#include "client/uikit/lang_str.h"

namespace {

// The folder of the module that holds the client: the program's own, or the library's when a
// host program has loaded the client and runs it for one NVR.
std::string ProgramDir() {
    char path[1024] = {};
    GetModuleFileNameA(GetOwnModuleHandle(), path, sizeof path - 1);
    std::string p = path;
    size_t cut = p.find_last_of("/\\");
    return cut == std::string::npos ? std::string(".") : p.substr(0, cut);
}

// The logs of the client and its libraries go into "log" of the client's data folder,
// unless the setting CORVANE_LOG_DIR names another folder.
void ChooseLogFolder() {
    const char* set = getenv("CORVANE_LOG_DIR");
    if (set && *set) return;
    char data[1024] = {};
    UINT n = GetWindowsDirectoryA(data, sizeof data);
    if (n == 0 || n >= sizeof data) return;
    std::string dir = std::string(data, n) + "/log";
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return;
    setenv("CORVANE_LOG_DIR", dir.c_str(), 1);
}

// The first client of a display takes the name of its main window's class and title; a later
// start with "SingleProcess" on finds it there, asks it to come forward and ends.
constexpr char kDeskInstanceName[] = "NCMainFrame.Corvane Desk";

std::string DeskInstanceName() {
    const char* display = getenv("DISPLAY");
    return std::string(kDeskInstanceName) + "@" + (display ? display : "");
}

// The hand-off's notice; its path is empty.
constexpr UINT WM_NC_COME_FORWARD = WM_PLAYER_OPENFILE;
CInstanceHandoff* g_pInstance = nullptr;
WNDPROC g_pfnFrameProc = nullptr;

// A later start's request reaches the main window on its own thread: restored when it sits
// minimised, then in front.
LRESULT CALLBACK FrameProcWithHandoff(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_NC_COME_FORWARD || !g_pInstance) return CallWindowProcA(g_pfnFrameProc, hwnd, msg, wParam, lParam);
    g_pInstance->TakePath();
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
    BringWindowToTop(hwnd);
    return 0;
}

void ServeLaterStarts(CInstanceHandoff* instance, HWND hwnd) {
    if (!instance->First()) return;
    g_pInstance = instance;
    g_pfnFrameProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProcWithHandoff)));
    instance->Serve(hwnd);
}

void PrepareCrashDumps(int hosted, const std::string& cfgIni) {
    int dump = 0;
    int os = GetOsVersion(&dump, cfgIni);
    NcLibLog("WinMain OsVer = %d, bEnableDump = %d\n", os, dump);
    if (!dump) return;
    g_nHostedDump = hosted;
    SetUnhandledExceptionFilter(TopLevelExceptionFilter);
    InstallCrashFilter();
}

void PrepareToolkit(const std::string& dir, const std::string& cfgIni) {
    CPaintManagerUI::SetResourcePath((dir + "/skin/").c_str());
    CPaintManagerUI::SetResourceZip("nc.zip");
    std::string name = g_pNcGlobal->Profile()->GetLanguage();
    CPaintManagerUI::SetLanguage(SelectDeskLanguage(name, ReadEditionSwitches(cfgIni)));
    CPaintManagerUI::LoadLangStrings();
    CPaintManagerUI::SetSkinImage(g_pNcGlobal->Profile()->GetBkImage().c_str());
    InstallFileChooser();
    InstallColourChooser();
    InstallFontChooser();
    // The dynamic-DNS service's look-ups go to the host of the settings.
    SetDynPointHost(g_pNcGlobal->GetDynPointHost().c_str());
}

// After the window: library start-up, the start-up timer, the loop. Then the shut-down.
int RunAndShutDown(CMainFrame* frame) {
    HWND hwnd = frame->GetHWND();
    bool looped = false;
    InstallP2pTransport();
    if (IsWindow(hwnd) && frame->InitLibs()) {
        if (frame->PostInitWindow()) {
            // The loop ends with the WM_QUIT that the window object's destructor posts.
            looped = true;
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                if (CPaintManagerUI::TranslateMessage(&msg)) continue;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } else {
            MessageBoxA(nullptr, LangStr(290), LangStr(168), MB_TASKMODAL);
        }
    }
    // A failed start: the window goes, and its object with it (OnFinalMessage).
    if (!looped) {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        else
            delete frame;
    }
    CMainFrame::UninitLibs();
    delete g_pNcGlobal;
    g_pNcGlobal = nullptr;
    CPaintManagerUI::FreeLangStrings();
    return 0;
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, char*, int) {
    IgnoreFileSizeSignal();
    HoldStopSignals();
    ChooseLogFolder();
    g_pNcGlobal = new CNcGlobal();
    CInstanceHandoff single(DeskInstanceName());
    if (g_pNcGlobal->GetSingleProcess() && single.Taken()) {
        // The running client is still starting or already closing when it does not answer:
        // this start ends all the same.
        if (!single.HandOver(std::string())) NcLibLog("the running client did not come forward\n");
        delete g_pNcGlobal;
        g_pNcGlobal = nullptr;
        return 0;
    }
    std::string dir = ProgramDir();
    std::string cfgIni = dir + "/cfg.ini";
    PrepareCrashDumps(0, cfgIni);
    RegisterDeskCodecs(dir);
    CPaintManagerUI::SetInstance(instance);
    PrepareToolkit(dir, cfgIni);

    auto* frame = new CMainFrame();
    g_pNcGlobal->m_pMainFrame = frame;
    frame->Create(nullptr, "Corvane Desk", WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW | WS_EX_STATICEDGE, 0, 0,
                  0, 0);
    if (IsWindow(frame->GetHWND())) {
        frame->CenterWindow();
        ::ShowWindow(frame->GetHWND(), SW_SHOWMAXIMIZED);
        RECT rc{};
        GetWindowRect(frame->GetHWND(), &rc);
        ExcludeTaskbarFromRect(rc);
        SetWindowPos(frame->GetHWND(), nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOMOVE);
        // A signal also tells the NVR library at once that the client leaves: a request the
        // window thread waits on then gives up, and the close gets its turn.
        StartStopSignalWatch(
            frame->GetHWND(), WM_NC_QUIT_REQ, [](const char* line) { NcLibLog("%s", line); },
            [] { NcLibSetLeaving(true); });
        ServeLaterStarts(&single, frame->GetHWND());
    }
    int r = RunAndShutDown(frame);
    StopStopSignalWatch();
    g_pInstance = nullptr;
    return r;
}

extern "C" __attribute__((visibility("default"))) int NVR_RUN(HWND parent, const char* nvrAddr, void*,
                                                              uint16_t httpPort, uint16_t nvrPort) {
    std::string addr = nvrAddr ? nvrAddr : "";
    std::string dir = ProgramDir();
    std::string cfgIni = dir + "/cfg.ini";
    PrepareCrashDumps(1, cfgIni);
    RegisterDeskCodecs(dir);
    g_pNcGlobal = new CNcGlobal();
    CPaintManagerUI::SetInstance(GetOwnModuleHandle());
    PrepareToolkit(dir, cfgIni);

    auto* frame = new CMainFrame();
    TWebTarget t;
    t.bWebMode = true;
    in_addr a{};
    bool dotted = inet_pton(AF_INET, addr.c_str(), &a) == 1 && addr == inet_ntoa(a);
    t.dwNvrIp = dotted ? a.s_addr : 0;
    t.strHost = dotted ? std::string() : addr;
    t.hParent = parent;
    t.wHttpPort = httpPort;
    t.wNvrPort = nvrPort ? nvrPort : 1730;
    frame->m_tWebTarget = t;
    g_pNcGlobal->m_pMainFrame = frame;
    RECT rc{0, 0, 1024, 768};
    if (IsWindow(parent)) GetClientRect(parent, &rc);
    frame->Create(parent, "Corvane Desk", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                  WS_EX_APPWINDOW | WS_EX_STATICEDGE, 0, 0, rc.right - rc.left, rc.bottom - rc.top);
    if (IsWindow(frame->GetHWND())) {
        // The skin gives the window its own size as it is made: the page's area is its size.
        ::SetWindowPos(frame->GetHWND(), nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                       SWP_NOZORDER | SWP_NOMOVE);
        ::ShowWindow(frame->GetHWND(), SW_SHOW);
        frame->m_bCaptionDrag = false;
        frame->m_bSizable = false;
    }
    return RunAndShutDown(frame);
}

extern "C" __attribute__((visibility("default"))) HWND GetHwnd_NVR() {
    if (!g_pNcGlobal || !g_pNcGlobal->m_pMainFrame) return nullptr;
    return static_cast<CMainFrame*>(g_pNcGlobal->m_pMainFrame)->GetHWND();
}

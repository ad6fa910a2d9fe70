/*
 * Runs the player from start to exit. RunPlayer first settles whether this start is the only one:
 * a later start passes its path to the running player and ends. Otherwise it sets up codecs,
 * profile and toolkit, creates and places the frame, and only then serves handed-over paths and
 * stop signals, since both need the frame's window. The play libraries start last, and the message
 * loop runs only if they do. The handoff and the profile live on RunPlayer's stack because the
 * frame refers to both until the loop ends.
 */
#include "recplayer/app/player_entry.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/uikit/file_chooser.h"
#include "client/uikit/stop_signals.h"
#include "compat/win32/win32.h"
#include "media/codec/decoder.h"
#include "platform/osp/osp.h"
#include "client/uikit/instance_handoff.h"
#include "recplayer/app/local_play_context.h"
#include "recplayer/app/main_frame.h"
#include "recplayer/app/nc_data_profile.h"
#include "client/uikit/player_codecs.h"

namespace {

// The decoder's file-play libraries, then the record/play service the backup folders use.
bool InitPlayLibs() { return FilePlayStartup() == 0 && StartRecordPlayService(); }

constexpr char kWindowTitle[] = "Local Player";
constexpr char kWindowSection[] = "localplayerwindowpos";
constexpr int kDefaultWidth = 800, kDefaultHeight = 600;
constexpr char kMaximisedKey[] = "localplayermaximized";

// The buffer starts zeroed and one byte is held back, so the path is terminated even when cut
// short. A path without a separator gives ".".
std::string ProgramDir() {
    char path[1024] = {};
    GetModuleFileNameA(nullptr, path, sizeof path - 1);
    std::string p = path;
    size_t cut = p.find_last_of("/\\");
    return cut == std::string::npos ? std::string(".") : p.substr(0, cut);
}

// The edition switch in cfg.ini overrides the profile's language with English. The language must
// be set before the strings are loaded.
void PrepareToolkit(const CNcDataProfile& profile) {
    CPaintManagerUI::SetResourcePath((ProgramDir() + "/skin/").c_str());
    CPaintManagerUI::SetResourceZip("nvrplayer.zip");
    constexpr int kEnglish = 3;
    const bool english = EditionSwitchSet(ProgramDir() + "/cfg.ini");
    CPaintManagerUI::SetLanguage(english ? kEnglish : PlayerLanguageNumber(profile.GetLanguage()));
    CPaintManagerUI::LoadLangStrings();
    CPaintManagerUI::SetSkinImage(profile.GetBkImage().c_str());
    InstallFileChooser();
}

}  // namespace

void PlaceMainWindow(CMainFrame* frame, const CNcDataProfile& profile) {
    const HWND hwnd = frame->GetHWND();
    const int left = profile.GetInt(kWindowSection, "localplayerleft", 0);
    const int top = profile.GetInt(kWindowSection, "localplayertop", 0);
    int width = profile.GetInt(kWindowSection, "localplayerwidth", 0);
    int height = profile.GetInt(kWindowSection, "localplayerheight", 0);
    // A value of -1 tells a missing key from a stored 0, which means the window was not maximised.
    int maximised = profile.GetInt(kWindowSection, kMaximisedKey, -1);
    if (maximised < 0 && width != 0 && height != 0) {
        // A profile written before the maximised state was kept holds the maximised
        // window's size: the window starts maximised over the default size.
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        // The window's centre picks the monitor. With a work area of 1920 by 1040, a stored 1920
        // by 1040 counts as maximised and 800 by 600 becomes the size to restore to; a stored
        // width of 1900 is kept as an ordinary size.
        const POINT at{left + width / 2, top + height / 2};
        if (GetMonitorInfoA(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &mi) &&
            width >= mi.rcWork.right - mi.rcWork.left && height >= mi.rcWork.bottom - mi.rcWork.top) {
            maximised = 1;
            width = kDefaultWidth;
            height = kDefaultHeight;
        }
    }
    // A zero width or height means no stored size, and the window keeps the one it was created
    // with.
    if (width != 0 && height != 0) MoveWindow(hwnd, left, top, width, height, FALSE);
    frame->CenterWindow();
    ::ShowWindow(hwnd, SW_SHOW);
    // Through the system command, so that the caption offers restore.
    if (maximised == 1) ::SendMessageA(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

std::string HandoffPath(const char* typed) {
    const std::string path = typed ? TrimSpaces(typed) : std::string();
    if (path.empty()) return path;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // Typing "rec/../a.asf" in /home/u gives "/home/u/a.asf". If the absolute path cannot be
    // formed, the trimmed text is passed on as it is.
    return ec ? path : full.lexically_normal().string();
}

int RunPlayer(int argc, char** argv) {
    HoldStopSignals();
    CInstanceHandoff handoff(PlayerInstanceName());
    if (handoff.Taken()) {
        // A later start: its path goes to the running player; without one nothing happens.
        const std::string path = HandoffPath(argc > 1 ? argv[1] : nullptr);
        if (!path.empty()) handoff.HandOver(path);
        return 0;
    }

    // The drivers beside the program; there is no DirectX to look for (the drawing layer is
    // always there).
    RegisterPlayerCodecs(ProgramDir());
    CNcDataProfile profile;
    PrepareToolkit(profile);
    auto* frame = new CMainFrame(&profile);
    // These fields are filled before Create, because creating the window already runs message
    // handlers that may read them.
    if (argc > 1 && argv[1]) frame->m_strStartPath = argv[1];
    frame->m_strCfgIni = ProgramDir() + "/cfg.ini";
    frame->m_fnTakeHandoff = [&handoff] { return handoff.TakePath(); };
    frame->Create(nullptr, kWindowTitle, WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW | WS_EX_STATICEDGE, 0, 0,
                  kDefaultWidth, kDefaultHeight);
    // Without a window the frame is deleted by hand here; the normal path has no delete in this
    // function.
    if (!IsWindow(frame->GetHWND())) {
        delete frame;
        CPaintManagerUI::FreeLangStrings();
        return 0;
    }
    PlaceMainWindow(frame, profile);
    handoff.Serve(frame->GetHWND());
    StartStopSignalWatch(frame->GetHWND(), WM_CLOSE,
                         [](const char* line) { OspPrintf(TRUE, FALSE, "[recplayer] %s", line); });
    if (InitPlayLibs()) {
        MSG msg;
        // Ends on WM_QUIT, which gives 0, and also on an error, which gives -1. Messages the
        // toolkit takes for itself are not dispatched again.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (CPaintManagerUI::TranslateMessage(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    } else {
        DestroyWindow(frame->GetHWND());
    }
    StopStopSignalWatch();
    CPaintManagerUI::FreeLangStrings();
    return 0;
}

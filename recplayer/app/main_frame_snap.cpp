// Snapshots of the shown picture, and the picture alone on the whole screen.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "compat/win32/win32.h"
#include "platform/osp/osp.h"
#include "recplayer/app/main_frame.h"

namespace {

constexpr char kSnapFolder[] = "LocalplayerSnap";
constexpr char kSnapName[] = "%.4d%.2d%.2d%.2d%.2d%.2d";
constexpr char kSnapExt[] = ".jpg";
constexpr int kMaxSameSecond = 100;

bool EnsureFolder(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

// A name of the local time that no file has yet: snapshots within one second get "_1", "_2"...
std::string FreeSnapPath(const std::string& dir) {
    const time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    char base[64];
    snprintf(base, sizeof base, kSnapName, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    for (int n = 0; n < kMaxSameSecond; ++n) {
        std::string path = dir + base + (n ? "_" + std::to_string(n) : std::string()) + kSnapExt;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) return path;
    }
    return std::string();
}

}  // namespace

void CMainFrame::TakeSnapshot() {
    const int state = m_tContext.m_nPlayState;
    if (state != kPlayStatePlaying && state != kPlayStatePaused) return;
    if (m_strSnapDir.empty()) {
        char pictures[MAX_PATH] = {};
        if (SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, 0, pictures) != 0) return;
        m_strSnapDir = std::string(pictures) + "/" + kSnapFolder + "/";
    }
    if (!EnsureFolder(m_strSnapDir)) {
        OspPrintf(TRUE, FALSE, "[recplayer] snapshot folder %s cannot be made\n", m_strSnapDir.c_str());
        return;
    }
    const std::string path = FreeSnapPath(m_strSnapDir);
    // The other vendor's files: the library's JPEG, and no folder shown.
    if (m_tContext.m_nPlayMode == kPlayModePlayCtrl) {
        if (path.empty() || !m_tContext.SavePlayCtrlSnapshot(path))
            OspPrintf(TRUE, FALSE, "[recplayer] snapshot %s not written\n", path.c_str());
        return;
    }
    CVxvDecoder* dec = m_tContext.Decoder();
    if (dec && !path.empty() && dec->GrabPic(0, FALSE) == 0 && dec->SaveLastFrameAsJpeg(path.c_str(), 1) != 0)
        OspPrintf(TRUE, FALSE, "[recplayer] snapshot %s not written\n", path.c_str());
    if (m_bSnapFolderShown) return;
    m_bSnapFolderShown = true;
    if (m_fnShowFolder)
        m_fnShowFolder(m_strSnapDir);
    else
        ShellExecuteA(nullptr, "open", m_strSnapDir.c_str(), nullptr, nullptr, SW_SHOWMINIMIZED);
}

void CMainFrame::EnterFullScreen() {
    if (m_pFullScreen) {
        if (!::IsWindowVisible(m_pFullScreen->GetHWND())) ::ShowWindow(m_pFullScreen->GetHWND(), SW_SHOW);
        return;
    }
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    auto* full = new localplayer::CPlaybackFullScreenWnd;
    full->m_fnExit = [this] { LeaveFullScreen(); };
    full->m_fnClosed = [this](localplayer::CPlaybackFullScreenWnd* gone) {
        if (m_pFullScreen == gone) m_pFullScreen = nullptr;
    };
    if (!full->Create(m_hWnd, "PlaybackFullScreenWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, WS_EX_TOPMOST, desk.left,
                      desk.top, desk.right - desk.left, desk.bottom - desk.top))
        return;  // it deleted itself
    m_pFullScreen = full;
    // The skin's size gives way to the desktop's.
    ::MoveWindow(full->GetHWND(), desk.left, desk.top, desk.right - desk.left, desk.bottom - desk.top, TRUE);
    if (CPlayerPaneUI* pane = MediaPane()) pane->SetMediaWnd(nullptr);
    full->TakeMediaWnd(m_hMedia, [this] { return PaneView(); });
    ::ShowWindow(full->GetHWND(), SW_SHOW);
    SetForegroundWindow(full->GetHWND());
    SetFocus(full->GetHWND());
}

// The media window goes back to the frame's pane, and the full-screen window closes.
void CMainFrame::LeaveFullScreen() {
    localplayer::CPlaybackFullScreenWnd* full = m_pFullScreen;
    if (!full) return;
    m_pFullScreen = nullptr;
    full->ExitFullScreen(m_hWnd);
    if (CPlayerPaneUI* pane = MediaPane()) pane->SetMediaWnd(m_hMedia);
    RelayoutMedia();
    SetForegroundWindow(m_hWnd);
}

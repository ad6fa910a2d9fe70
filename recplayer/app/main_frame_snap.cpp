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
// Fixed widths with leading zeros, so month 3 prints as 03 and sorting the names by text also
// sorts them by time.
constexpr char kSnapName[] = "%.4d%.2d%.2d%.2d%.2d%.2d";
constexpr char kSnapExt[] = ".jpg";
constexpr int kMaxSameSecond = 100;

// True when the folder exists at the end. An existing path counts only if it is a directory, and
// mkdir makes just the last level, so the parent must be there. EEXIST covers a folder that
// appeared between the two calls.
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
    // The tm structure counts years from 1900 and months from 0, hence the additions.
    snprintf(base, sizeof base, kSnapName, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    // Tries the plain name, then "_1" up to "_99". With all 100 taken the result is an empty
    // string, which TakeSnapshot must check before it saves.
    for (int n = 0; n < kMaxSameSecond; ++n) {
        std::string path = dir + base + (n ? "_" + std::to_string(n) : std::string()) + kSnapExt;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) return path;
    }
    return std::string();
}

// The name a folder window's title carries: the last part of the folder's path.
std::string FolderName(const std::string& dir) {
    // Trailing separators go first, or the last part would come out empty: "D:/pics/Snap/" gives
    // "Snap", and "D:/" gives "D:".
    std::string d = dir;
    while (!d.empty() && (d.back() == '/' || d.back() == '\\')) d.pop_back();
    const size_t slash = d.find_last_of("/\\");
    return slash == std::string::npos ? d : d.substr(slash + 1);
}

struct TFolderSearch {
    std::string strName;
    bool bRoot = false;
    HWND hFound = nullptr;
};

// Returning TRUE goes on to the next window; FALSE ends the enumeration at the first match.
BOOL CALLBACK MatchFolderWindow(HWND hwnd, LPARAM lParam) {
    auto* s = reinterpret_cast<TFolderSearch*>(lParam);
    // Skips hidden windows and those with a parent or an owner, which leaves independent top-level
    // windows.
    if (GetParent(hwnd) || !IsWindowVisible(hwnd)) return TRUE;
    char title[260] = {};
    GetWindowTextA(hwnd, title, sizeof title);
    const std::string t = title;
    bool match;
    // The desktop is matched under either name, whichever language the title uses. A drive root is
    // looked for in brackets, such as "(D:)", within a longer title. Other folders match when the
    // title contains their name anywhere.
    if (s->strName == "Desktop" || s->strName == "桌面")
        match = t.find("Desktop") != std::string::npos || t.find("桌面") != std::string::npos;
    else if (s->bRoot)
        match = t.find("(" + s->strName + ")") != std::string::npos;
    else
        match = t.find(s->strName) != std::string::npos;
    if (!match) return TRUE;
    s->hFound = hwnd;
    return FALSE;
}

}  // namespace

HWND FindSnapFolderWindow(const std::string& dir) {
    TFolderSearch s;
    s.strName = FolderName(dir);
    s.bRoot = s.strName.size() == 2 && dir.size() == 3;
    // An empty name is found in every title, so without this check the first visible window would
    // match.
    if (s.strName.empty()) return nullptr;
    // EnumWindows returns only after the callbacks are done, so the search state can live on this
    // stack.
    EnumWindows(&MatchFolderWindow, reinterpret_cast<LPARAM>(&s));
    return s.hFound;
}

void ShowSnapFolder(const std::string& dir) {
    ShellExecuteA(nullptr, "OPEN", "explorer.exe", dir.c_str(), nullptr, SW_SHOWMINIMIZED);
}

void CMainFrame::TakeSnapshot() {
    const int state = m_tContext.m_nPlayState;
    if (state != kPlayStatePlaying && state != kPlayStatePaused) return;
    // Worked out at the first snapshot and then kept. The closing slash is needed because
    // FreeSnapPath appends the file name directly.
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
    // The steps depend on each other from left to right: a decoder, a free name, a grabbed
    // picture, then the save. Only a failed save is logged.
    if (dec && !path.empty() && dec->GrabPic(0, FALSE) == 0 && dec->SaveLastFrameAsJpeg(path.c_str(), 1) != 0)
        OspPrintf(TRUE, FALSE, "[recplayer] snapshot %s not written\n", path.c_str());
    // The folder opens unless a window shows it already.
    if (!FindSnapFolderWindow(m_strSnapDir) && m_fnShowFolder) m_fnShowFolder(m_strSnapDir);
}

void CMainFrame::EnterFullScreen() {
    // A full-screen window that already exists is shown again if hidden, never made twice.
    if (m_pFullScreen) {
        if (!::IsWindowVisible(m_pFullScreen->GetHWND())) ::ShowWindow(m_pFullScreen->GetHWND(), SW_SHOW);
        return;
    }
    RECT desk{};
    GetWindowRect(GetDesktopWindow(), &desk);
    auto* full = new localplayer::CPlaybackFullScreenWnd;
    // Both callbacks hold this frame, so it must outlive the full-screen window. The exit callback
    // starts the leaving; the closed one only forgets the pointer, and only if it still refers to
    // that window, so a late close of an old window cannot clear a newer one.
    full->m_fnExit = [this] { LeaveFullScreen(); };
    full->m_fnClosed = [this](localplayer::CPlaybackFullScreenWnd* gone) {
        if (m_pFullScreen == gone) m_pFullScreen = nullptr;
    };
    if (!full->Create(m_hWnd, "PlaybackFullScreenWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, WS_EX_TOPMOST, desk.left,
                      desk.top, desk.right - desk.left, desk.bottom - desk.top))
        return;  // it deleted itself
    // Kept only once Create has succeeded, since a window that failed has already deleted itself.
    m_pFullScreen = full;
    // The skin's size gives way to the desktop's.
    ::MoveWindow(full->GetHWND(), desk.left, desk.top, desk.right - desk.left, desk.bottom - desk.top, TRUE);
    // The pane lets go first. If it kept the handle, its next layout would move the media window
    // back to the pane's rectangle.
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
    // Cleared before the window is told to exit, so a second call during the exit returns at once
    // and the closed callback finds nothing to clear.
    m_pFullScreen = nullptr;
    full->ExitFullScreen(m_hWnd);
    // SetMediaWnd only stores the handle; the relayout after it is what puts the media window back
    // in place.
    if (CPlayerPaneUI* pane = MediaPane()) pane->SetMediaWnd(m_hMedia);
    RelayoutMedia();
    SetForegroundWindow(m_hWnd);
}

#include "recplayer/app/main_frame.h"

#include <cstdio>

#include "compat/uitk/notify_types.h"
#include "compat/win32/win32.h"
#include "recplayer/app/instance_handoff.h"
#include "platform/osp/osp.h"

namespace {

constexpr char kMediaClass[] = "LocalPlayerMediaWnd";
constexpr char kListSection[] = "nvrplayerlist";
constexpr char kTimeZero[] = "00:00:00";

struct TSysButton {
    const char* name;
    WPARAM command;
};
constexpr TSysButton kSysButtons[] = {{"minbtn", SC_MINIMIZE}, {"maxbtn", SC_MAXIMIZE}, {"restorebtn", SC_RESTORE}};

std::string DisplayName(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string FormatPlayedTime(unsigned seconds) {
    char text[32];
    snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

CMainFrame::CMainFrame(const CNcDataProfile* profile) : m_pProfile(profile) {
    On(
        uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { Close(); }, true);
    for (const TSysButton& b : kSysButtons)
        On(
            uinotify::kBnClick, b.name, [this, b](TNotifyUI&) { ::SendMessageA(m_hWnd, WM_SYSCOMMAND, b.command, 0); },
            true);
    On(
        uinotify::kBnClick, "player_openfile_btn", [this](TNotifyUI&) { OpenLocalFile(); }, true);
    On(
        uinotify::kBnClick, "player_play_btn", [this](TNotifyUI&) { OnPlayButton(); }, true);
    On(
        uinotify::kBnClick, "player_stop_btn", [this](TNotifyUI&) { OnStop(); }, true);
}

CMainFrame::~CMainFrame() {
    m_tContext.Stop();
    PostQuitMessage(0);
}

void CMainFrame::InitWindow() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kMediaClass;
    RegisterClassExA(&wc);  // refused harmlessly the second time
    m_hMedia =
        CreateWindowExA(0, kMediaClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_hWnd, nullptr, nullptr, nullptr);
    RefreshPlayControls();
    if (!m_strStartPath.empty()) ::PostMessageA(m_hWnd, WM_PLAYER_OPENFILE_START, 0, 0);
}

void CMainFrame::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

LRESULT CMainFrame::ResponseDefaultKeyEvent(WPARAM wParam) { return wParam == VK_ESCAPE; }

void CMainFrame::SaveWindowRect() {
    RECT rc{};
    if (!GetWindowRect(m_hWnd, &rc)) return;
    m_pProfile->SetWindowPos("localplayerleft", rc.left);
    m_pProfile->SetWindowPos("localplayertop", rc.top);
    m_pProfile->SetWindowPos("localplayerwidth", rc.right - rc.left);
    m_pProfile->SetWindowPos("localplayerheight", rc.bottom - rc.top);
}

LRESULT CMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_PLAYER_PLAYTIME: OnPlayTime(unsigned(wParam)); return 0;
        case WM_PLAYER_FILEEND: OnStop(); return 0;
        case WM_PLAYER_OPENFILE:
            if (m_fnTakeHandoff) OpenPath(m_fnTakeHandoff());
            return 0;
        case WM_PLAYER_OPENFILE_START: OpenPath(TrimSpaces(m_strStartPath)); return 0;
        case WM_CLOSE: SaveWindowRect(); break;
        default: break;
    }
    LRESULT r = CDialogBase::HandleMessage(uMsg, wParam, lParam);
    if (uMsg == WM_PAINT || uMsg == WM_SIZE) PlaceMediaWnd();
    return r;
}

// The native picture window covers the media control of the skin.
void CMainFrame::PlaceMediaWnd() {
    CControlUI* media = m_PaintManager.FindControl("localplayer_media_ctrl");
    if (!media || !m_hMedia) return;
    RECT rc = media->GetPos();
    if (EqualRect(&rc, &m_rcMedia)) return;
    m_rcMedia = rc;
    MoveWindow(m_hMedia, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

void CMainFrame::OpenLocalFile() {
    char file[MAX_PATH] = {};
    std::string last = m_pProfile->GetString(kListSection, "localfilepath", "");
    if (!last.empty() && last.size() < sizeof file) snprintf(file, sizeof file, "%s", last.c_str());
    std::string filter = std::string("Asf Files(*.asf)") + '\0' + "*.asf" + '\0' + '\0';
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    if (!GetOpenFileNameA(&ofn)) return;
    m_pProfile->SetString(kListSection, "localfilepath", file);
    OpenPath(file);
}

void CMainFrame::OpenPath(const std::string& path) {
    if (path.empty()) return;
    m_strCurrent = path;
    PlayCurrent();
}

void CMainFrame::PlayCurrent() {
    PlaceMediaWnd();
    int vStart = 0, vPlay = 0, aStart = 0, aPlay = 0;
    m_pProfile->GetDecoderBuf(&vStart, &vPlay, &aStart, &aPlay);
    int rc = m_tContext.OpenAndPlay(m_strCurrent, m_hMedia, m_hWnd, vStart, vPlay, aStart, aPlay);
    if (rc != 0) {
        OspPrintf(TRUE, FALSE, "[recplayer] open of %s failed, code %d\n", m_strCurrent.c_str(), rc);
        m_tContext.m_nPlayState = kPlayStateReady;
        RefreshPlayControls();
        SetTextOf("player_file_name", LangStr(37));
        return;
    }
    RefreshPlayControls();
}

void CMainFrame::OnPlayButton() {
    switch (m_tContext.m_nPlayState) {
        case kPlayStateReady:
            if (!m_strCurrent.empty()) PlayCurrent();
            break;
        case kPlayStatePlaying:
            if (m_tContext.Pause() == 0) m_tContext.m_nPlayState = kPlayStatePaused;
            RefreshPlayControls();
            break;
        case kPlayStatePaused:
            if (m_tContext.Resume() == 0) m_tContext.m_nPlayState = kPlayStatePlaying;
            RefreshPlayControls();
            break;
        default: break;
    }
}

void CMainFrame::OnStop() {
    if (m_tContext.m_nPlayState == kPlayStatePlaying || m_tContext.m_nPlayState == kPlayStatePaused) {
        if (m_tContext.Stop() != 0) return;
        m_tContext.m_nPlayState = kPlayStateReady;
    }
    RefreshPlayControls();
}

void CMainFrame::OnPlayTime(unsigned seconds) {
    if (m_tContext.m_nPlayState != kPlayStatePlaying) return;
    SetTextOf("player_time_info", FormatPlayedTime(seconds).c_str());
}

void CMainFrame::RefreshPlayControls() {
    const int state = m_tContext.m_nPlayState;
    const bool running = state == kPlayStatePlaying || state == kPlayStatePaused;
    if (CControlUI* play = m_PaintManager.FindControl("player_play_btn")) {
        play->SetText(state == kPlayStatePlaying ? "||" : ">");
        play->SetToolTip(state == kPlayStatePlaying ? LangStr(36) : LangStr(27));
        play->SetEnabled(state != kPlayStateNone);
    }
    if (CControlUI* stop = m_PaintManager.FindControl("player_stop_btn")) stop->SetEnabled(running);
    SetTextOf("player_play_speed", state == kPlayStatePaused ? LangStr(36) : LangStr(38));
    if (!running) SetTextOf("player_time_info", kTimeZero);
    if (running || m_strCurrent.empty()) SetTextOf("player_file_name", DisplayName(m_strCurrent).c_str());
}

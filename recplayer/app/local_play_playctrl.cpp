// Play mode 2: the other vendor's record files through its player library, which draws
// into the media window itself and tells the picture's size and the file's end.
#include <strings.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "compat/playctrl/playctrl.h"
#include "compat/win32/win32.h"
#include "recplayer/app/local_play_context.h"

namespace {

constexpr int kErrPlayCtrl = 10039;
constexpr char kPlayCtrlExt[] = ".g100_haikang";
// Posted by the library to the media window when the picture's size changes.
constexpr UINT kEncChangeMsg = WM_PLAYER_ENCCHANGE;

void OnPlayCtrlFileEnd(LONG, void* user) {
    if (HWND notify = static_cast<HWND>(user)) PostMessageA(notify, WM_PLAYER_FILEEND, 0, 0);
}

}  // namespace

bool IsPlayCtrlFile(const std::string& path) {
    const size_t n = sizeof kPlayCtrlExt - 1;
    return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, kPlayCtrlExt) == 0;
}

bool IsPlayableFile(const std::string& path) { return IsRecordFile(path) || IsPlayCtrlFile(path); }

int TLocalPlayContext::OpenPlayCtrlAndPlay(const std::string& path, HWND wnd, HWND notify) {
    Stop();
    if (!IsPlayCtrlFile(path) || !wnd) return kErrPlayCtrl;
    LONG port = -1;
    if (!PlayM4_GetPort(&port)) return kErrPlayCtrl;
    const bool opened =
        PlayM4_SetFileEndCallback(port, &OnPlayCtrlFileEnd, notify) && PlayM4_OpenFile(port, path.c_str());
    if (!opened || !PlayM4_SetEncChangeMsg(port, wnd, kEncChangeMsg) || !PlayM4_Play(port, wnd)) {
        // The port goes back at once, not at the next stop.
        if (opened) PlayM4_CloseFile(port);
        PlayM4_FreePort(port);
        return kErrPlayCtrl;
    }
    m_dwTotalSeconds = PlayM4_GetFileTime(port);
    m_nPlayCtrlPort = port;
    m_hPlayWnd = wnd;
    m_hNotify = notify;
    m_bMute = false;
    PlayM4_PlaySoundShare(port);  // no sound in this build; the picture plays on
    m_nSpeed = kNormalSpeed;
    m_nPlayMode = kPlayModePlayCtrl;
    m_nPlayState = kPlayStatePlaying;
    return 0;
}

int TLocalPlayContext::StopPlayCtrl() {
    const LONG port = m_nPlayCtrlPort;
    if (!PlayM4_Stop(port) || !PlayM4_CloseFile(port) || !PlayM4_FreePort(port)) return kErrPlayCtrl;
    m_nPlayCtrlPort = -1;
    if (m_hPlayWnd) InvalidateRect(m_hPlayWnd, nullptr, TRUE);
    return 0;
}

bool TLocalPlayContext::SavePlayCtrlSnapshot(const std::string& path) const {
    LONG w = 0, h = 0;
    if (m_nPlayCtrlPort < 0 || !PlayM4_GetPictureSize(m_nPlayCtrlPort, &w, &h) || w <= 0 || h <= 0) return false;
    std::vector<BYTE> buf(size_t(w) * size_t(h) * 3 / 2);
    DWORD size = 0;
    if (!PlayM4_GetJPEG(m_nPlayCtrlPort, buf.data(), DWORD(buf.size()), &size)) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> out(fopen(path.c_str(), "wb"), &fclose);
    return out && fwrite(buf.data(), 1, size, out.get()) == size;
}

// The map body's live-video windows: one per camera, at most 16, numbered 84 to 99.
#include <vector>

#include "client/emap/emap_body.h"
#include "client/emap/emap_camera_info.h"
#include "client/emap/emap_video_player.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"
#include "compat/win32/win32_window.h"

namespace {

constexpr int kTextTooManyVideos = 41113, kCaptionNotice = 41007;
constexpr int kNoNumber = -1;

}  // namespace

CEMapCameraInfoUI* CEMapBodyUI::VideoWindow(uint32_t key) const {
    auto it = m_mapVideos.find(key);
    return it == m_mapVideos.end() ? nullptr : it->second.pWnd;
}

CEMapVideoPlayerUI* CEMapBodyUI::FindVideoPlayer(int number) const {
    for (const auto& [key, v] : m_mapVideos)
        if (v.pWnd->PlayWndId() == number && v.pWnd->Player()) return v.pWnd->Player();
    return nullptr;
}

CEMapMediaCtrlUI* CEMapBodyUI::FindVideoPlay(int number) const {
    CEMapVideoPlayerUI* player = FindVideoPlayer(number);
    return player ? player->PlayWnd() : nullptr;
}

void CEMapBodyUI::OpenCameraVideo(uint32_t key) {
    TEMapCameraInfoEx camera;
    if (!m_pManager || !m_pManager->GetMonitorPoint(key, &camera) || camera.byEMapId != m_byMapId) return;
    if (CEMapCameraInfoUI* open = VideoWindow(key)) {
        if (open->Player() && open->Player()->IsPlaying()) {
            ::SendMessageA(open->GetHWND(), WM_SETFOCUS, 0, 0);
            open->Flash();
            open->ShowWindow(true, false);
            return;
        }
        CloseCameraVideo(key);
    }
    if (m_mapVideos.size() >= kMaxVideos) {
        if (m_env.message) m_env.message(LangStr(kTextTooManyVideos), LangStr(kCaptionNotice));
        return;
    }
    // Windows of cameras whose devices went offline make room first.
    std::vector<uint32_t> offline;
    for (const auto& [k, v] : m_mapVideos)
        if (v.pWnd->Player() && v.pWnd->Player()->ShowState() == EMAP_SHOW_OFFLINE) offline.push_back(k);
    for (uint32_t k : offline) {
        if (CEMapCameraInfoUI* w = VideoWindow(k); w && w->Player()) w->Player()->StopPlayReq();
        CloseCameraVideo(k);
    }
    int number = kNoNumber;
    for (int n = kFirstVideoNumber; n <= kLastVideoNumber && number == kNoNumber; ++n) {
        bool used = false;
        for (const auto& [k, v] : m_mapVideos) used |= v.pWnd->PlayWndId() == n;
        if (!used) number = n;
    }
    const POINT at = CameraPoint(camera);
    POINT anchor{at.x + m_rcItem.left + 1, at.y + m_rcItem.top + 1};
    if (GetManager() && GetManager()->GetPaintWindow()) ::ClientToScreen(GetManager()->GetPaintWindow(), &anchor);
    auto* wnd = new CEMapCameraInfoUI(m_pManager, m_env.video,
                                      [this](uint32_t k, CEMapCameraInfoUI* w) { OnVideoClosed(k, w); });
    HWND owner = m_env.videoOwner ? m_env.videoOwner : (GetManager() ? GetManager()->GetPaintWindow() : nullptr);
    if (!wnd->Open(owner, key, number, anchor)) {
        delete wnd;
        return;
    }
    m_mapVideos[key] = {wnd, wnd->GetHWND()};
    m_pManager->SetActivePlayWindow(wnd, number);
}

void CEMapBodyUI::ForgetVideo(uint32_t key) {
    auto it = m_mapVideos.find(key);
    if (it == m_mapVideos.end()) return;
    const int number = it->second.pWnd->PlayWndId();
    m_mapVideos.erase(it);
    if (!m_pManager || number != m_pManager->m_nActivePlayWnd) return;
    // The last remaining window in key order becomes the active one.
    m_pManager->m_nActivePlayWnd = -1;
    m_pManager->m_pActivePlayWnd = nullptr;
    m_pManager->NotifyObservers(this, HINT_EMAP_PLAYWND_ACTIVE, uint32_t(number) << 16 | 0xFFFF, 0);
    int old = number;
    for (const auto& [k, v] : m_mapVideos) {
        const int n = v.pWnd->PlayWndId();
        if (n == m_pManager->m_nActivePlayWnd) continue;
        m_pManager->m_nActivePlayWnd = n;
        m_pManager->m_pActivePlayWnd = v.pWnd;
        m_pManager->NotifyObservers(this, HINT_EMAP_PLAYWND_ACTIVE, uint32_t(old) << 16 | uint32_t(n & 0xFFFF), 0);
        old = n;
    }
}

void CEMapBodyUI::CloseCameraVideo(uint32_t key) {
    auto it = m_mapVideos.find(key);
    if (it == m_mapVideos.end()) return;
    if (::IsWindow(it->second.hWnd)) ::PostMessageA(it->second.hWnd, WM_CLOSE, 0, 0);
    it->second.pWnd->ForgetCreator();
    ForgetVideo(key);
}

void CEMapBodyUI::OnVideoClosed(uint32_t key, CEMapCameraInfoUI* wnd) {
    auto it = m_mapVideos.find(key);
    if (it != m_mapVideos.end() && it->second.pWnd == wnd) ForgetVideo(key);
}

void CEMapBodyUI::CloseFirstVideo() {
    if (!m_mapVideos.empty()) CloseCameraVideo(m_mapVideos.begin()->first);
}

void CEMapBodyUI::CloseAllVideos() {
    for (auto& [key, v] : m_mapVideos) {
        v.pWnd->ForgetCreator();
        if (::IsWindow(v.hWnd)) ::PostMessageA(v.hWnd, WM_CLOSE, 0, 0);
    }
    m_mapVideos.clear();
}

void CEMapBodyUI::FocusCamera(uint32_t key) {
    TEMapCameraInfoEx camera;
    if (!m_pManager || !m_pManager->GetMonitorPoint(key, &camera) || camera.byEMapId != m_byMapId) return;
    OpenCameraVideo(key);
}

void CEMapBodyUI::CloseStaleVideos() {
    std::vector<uint32_t> stale;
    for (const auto& [key, v] : m_mapVideos) {
        if (!::IsWindow(v.hWnd) || !::IsWindowVisible(v.hWnd)) continue;
        TEMapCameraInfoEx c;
        bool online = false;
        const bool seen = m_pManager && m_pManager->GetMonitorPoint(key, &c) && c.byEMapId == m_byMapId &&
                          m_env.cameraState && m_env.cameraState(c.byNvrId, c.byDevId, c.byChnId, &online);
        if (!seen) stale.push_back(key);
    }
    for (uint32_t key : stale) CloseCameraVideo(key);
    if (GetManager()) GetManager()->SetTimer(this, kTimerRepaint, kRepaintDelayMs);
}

void CEMapBodyUI::StartAlarmDisplay() {
    if (!m_pManager || m_pManager->m_bAlarmShow) return;
    m_pManager->m_bAlarmShow = 1;
    m_pManager->NotifyObservers(nullptr, HINT_EMAP_ALARM_SHOW, 1, 0);
}

// Deferred device-tree work of the main window: result handlers queue an NVR for a re-sort
// or a decoder-group refresh of the TV-wall tree, and a 50 ms timer takes one request per tick. Also the
// network configuration an NVR's dispatcher keeps after its data synchronisation, and the
// calls and broadcasts that wait for another one of their NVR to end, the live pane a call
// reply names, and the language refresh of the window's playback controls.
#include <algorithm>

#include "client/uikit/lang_str.h"
#include "client/app/main_frame.h"
#include "client/app/main_live_page.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/pane_voice_call.h"
#include "client/monitor/nvr_broadcast.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr UINT kQueueTickMs = 50;
constexpr int kPlaybackSearchText = 50013;
constexpr uint32_t kConfigNetwork = 2, kConfigNetworkLen = 971;
constexpr uint32_t kConfigEth3 = 18, kConfigEth3Len = 60;
constexpr uint16_t kEth3Version = 10242;

uint16_t InsOf(WPARAM wParam) { return uint16_t((wParam >> 16) & 0xFF); }

bool HasThirdEthernet(int code) {
    return (code >= 29 && code <= 32) || (code >= 84 && code <= 88) || (code >= 115 && code <= 117);
}

}  // namespace

UINT ResortTimerOfSortType(int sortType) {
    switch (sortType) {
        case 0: return TIMER_RESORT_BY_NAME;
        case 1:
        case 3: return TIMER_RESORT_BY_ID;
        case 2: return TIMER_RESORT_BY_DEVID;
        default: return 0;
    }
}

void CMainFrame::QueueDevTreeResort(UINT msg, WPARAM wParam) {
    const int flag =
        msg == WM_NCLIB_DEV_PAR_ENC_NTY || msg == WM_NCLIB_GET_WOR_ENC_LIS_NTY || msg == WM_NCLIB_ENC_CHA_PAR_CHA_NTY
            ? 1
            : 0;
    const std::pair<uint16_t, int> request{InsOf(wParam), flag};
    if (std::find(m_vecSortRequests.begin(), m_vecSortRequests.end(), request) == m_vecSortRequests.end())
        m_vecSortRequests.push_back(request);
    if (UINT timer = ResortTimerOfSortType(g_pNcGlobal ? g_pNcGlobal->GetDevSortType() : 0))
        SetTimer(m_hWnd, timer, kQueueTickMs, nullptr);
}

void CMainFrame::QueueDevTreeRefresh(WPARAM wParam) {
    const uint16_t ins = InsOf(wParam);
    auto known = [&](const std::pair<uint16_t, int>& r) { return r.first == ins; };
    if (std::none_of(m_vecDecGroupRequests.begin(), m_vecDecGroupRequests.end(), known))
        m_vecDecGroupRequests.push_back({ins, 0});
    SetTimer(m_hWnd, TIMER_DEC_GROUP_REFRESH, kQueueTickMs, nullptr);
}

void CMainFrame::QueueEncListRefresh(UINT msg, WPARAM wParam) { QueueDevTreeResort(msg, wParam); }
void CMainFrame::QueueDecListRefresh(WPARAM wParam) { QueueDevTreeRefresh(wParam); }

void CMainFrame::OnResortTick(UINT timer) {
    if (m_vecSortRequests.empty()) {
        KillTimer(m_hWnd, timer);
        return;
    }
    const uint16_t ins = m_vecSortRequests.front().first;
    // The device level is built in the order of the profile's sort type.
    MonitorWndsRebuildNvrTree(ins);
    m_pTvWallPage->RefreshTvWallEncGroup(ins);
    m_pPlaybackPage->RefreshPlaybackList(ins);
    m_vecSortRequests.erase(m_vecSortRequests.begin());
}

void CMainFrame::OnDecGroupRefreshTick() {
    if (m_vecDecGroupRequests.empty()) {
        KillTimer(m_hWnd, TIMER_DEC_GROUP_REFRESH);
        return;
    }
    m_pTvWallPage->RefreshTvWallDecGroup(m_vecDecGroupRequests.front().first);
    m_vecDecGroupRequests.erase(m_vecDecGroupRequests.begin());
}

void CMainFrame::SyncNetPortConfig(uint16_t insId) {
    if (insId < 1 || insId > 128 || !m_pDataCenter) return;
    CNcNvrData* nvr = m_pDataCenter->GetNvrData(insId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    if (!lib || !disp) return;
    std::vector<uint8_t> block(kConfigNetworkLen);
    int rc = disp->GetSystemParam(kConfigNetwork, block.data(), uint32_t(block.size()));
    if (rc != 0) NcLogInfo("SyncNetPortConfig NVR_CONFIG_NETWORK failed, Error code = %d\n", rc);
    if (lib->GetNvrVersion() < kEth3Version || !HasThirdEthernet(lib->GetTypeCode())) return;
    block.assign(kConfigEth3Len, 0);
    rc = disp->GetSystemParam(kConfigEth3, block.data(), uint32_t(block.size()));
    if (rc != 0) NcLogInfo("SyncNetPortConfig NVR_CONFIG_ETH3 failed, Error code = %d\n", rc);
}

// A new language: the window's texts (and the device tree's search tip), then the playback
// list's search field of this window; the playback page refreshes its own controls and its
// detached copy's.
LRESULT CMainFrame::OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CMonitorWndBase::OnLanguageChanged(uMsg, wParam, lParam, bHandled);
    // The skin gives the log-in button its logged-out text: a logged-in user (named beside
    // it) keeps the log-out text in the new language.
    CControlUI* user = m_PaintManager.FindControl("NVRuser");
    const bool loggedIn = user && !user->GetText().IsEmpty();
    SetControlText("nvrloginoutbtn", loggedIn ? LangStr(30271) : LangStr(30269));
    const char* search = CPaintManagerUI::GetLangString(kPlaybackSearchText);
    if (CControlUI* edit = m_PaintManager.FindControl("playback_search_edit")) edit->SetText(search ? search : "");
    return r;
}

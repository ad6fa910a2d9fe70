// The network configuration an NVR's dispatcher keeps after its data synchronisation, and the
// calls and broadcasts that wait for another one of their NVR to end, the live pane a call
// reply names, and the language refresh of the window's playback controls.
#include <algorithm>

#include "client/uikit/lang_str.h"
#include "client/app/main_frame.h"
#include "client/monitor/main_live_page.h"
#include "client/emap/emap_ui.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/pane_voice_call.h"
#include "client/monitor/nvr_broadcast.h"
#include "client/summary/video_summary_ui.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr int kPlaybackSearchText = 50013;
constexpr uint32_t kConfigNetwork = 2, kConfigNetworkLen = 971;
constexpr uint32_t kConfigEth3 = 18, kConfigEth3Len = 60;
constexpr uint16_t kEth3Version = 10242;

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

// The face page offers the cameras of the NVR that logged in last, once its lists are in.
void CMainFrame::FaceSetCurrentNvr(uint16_t insId) {
    if (m_pFace) m_pFace->OnFaceNvrLoggedIn(insId);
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
    if (CControlUI* edit = m_PaintManager.FindControl("playback_search_edit"))
        edit->SetText(LangStr(kPlaybackSearchText));
    if (m_pEMap->EMapPage()) m_pEMap->EMapPage()->RefreshLanguage();
    if (m_pSynopsis->View()) m_pSynopsis->View()->RefreshLanguage();
    return r;
}

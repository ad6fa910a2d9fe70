// An NVR that goes to sleep or restarts says so: the client empties what it kept of the NVR,
// lets it go, resets its row in every device tree and tells the operator.
#include <cstdio>

#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/emap/emap_page.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

constexpr int kTextAsleep = 50062;
constexpr int kTextRestarting = 50061;
constexpr uint16_t kFirstIns = 1, kLastIns = 128;
constexpr char kNvrTipFmt[] = "NVR(%s)%s";

}  // namespace

void CMainFrame::OnNvrSleepNty(WPARAM wParam) {
    LetNvrGoWithTip(wParam, LangStr(kTextAsleep));
    // The alarms of the sleeping NVR's cameras leave the maps.
    if (m_pEMap) m_pEMap->OnEMapNvrSleep(wParam);
}

void CMainFrame::OnNvrRebootNty(WPARAM wParam) { LetNvrGoWithTip(wParam, LangStr(kTextRestarting)); }

void CMainFrame::LetNvrGoWithTip(WPARAM wParam, const char* text) {
    const auto insId = uint16_t(wParam >> 16 & 0xFF);
    if (insId < kFirstIns || insId > kLastIns) return;
    CNcNvrData* nvr = m_pDataCenter ? m_pDataCenter->GetNvrData(insId) : nullptr;
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib || lib->GetConnState() == 0) return;
    m_pDataCenter->ResetNvrCache(insId);
    m_pDataCenter->NVRFuncDisconnectNvr(nvr);
    MonitorWndsResetNvrTree(m_pRegistry, insId);
    if (m_pTvWallPage) m_pTvWallPage->RemoveTvWallNvr(insId);
    char tip[512];
    std::snprintf(tip, sizeof tip, kNvrTipFmt, nvr->NvrName, text);
    ShowInfoTips(tip, true);
}

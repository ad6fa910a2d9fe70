// An NVR that restored its factory settings says so before it drops the line: the client lets
// it go at once and tells the operator why it went.
#include <cstdio>

#include "client/app/main_frame.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/uikit/lang_str.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

constexpr int kTextRestoredAway = 50063;
constexpr char kNvrTipFmt[] = "NVR(%s)%s";

}  // namespace

void CMainFrame::OnRestoreNty(WPARAM wParam) {
    const auto insId = uint16_t(wParam >> 16 & 0xFF);
    CNcNvrData* nvr = m_pDataCenter ? m_pDataCenter->GetNvrData(insId) : nullptr;
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib || lib->GetConnState() == 0) return;
    m_pDataCenter->NVRFuncDisconnectNvr(nvr);
    char tip[512];
    std::snprintf(tip, sizeof tip, kNvrTipFmt, nvr->NvrName, LangStr(kTextRestoredAway));
    ShowInfoTips(tip, true);
}

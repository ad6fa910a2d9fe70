// The boxes of a voice call or broadcast that the NVR ended or that devices refused: shown over
// the live-view play window of the call, which then gives its call-volume window back the focus.
#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/liveview/monitor_call_volume.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr uint8_t kNoNvrBinding = 255;
constexpr uint32_t kCallBoxStyle = 0x2000;
constexpr CTextNo kCallBoxCaption = TextNo(168);

}  // namespace

bool CMainFrame::CallOwnerMessageBox(const std::string& text) {
    CWndBase* owner = g_pNcGlobal ? g_pNcGlobal->m_pCallPanePlay : nullptr;
    if (!owner || !IsWindow(owner->GetHWND())) return false;
    g_pNcGlobal->NvrMessageBox(owner->GetHWND(), kNoNvrBinding, text, LangStrOf(kCallBoxCaption), kCallBoxStyle, false,
                               0, false);
    auto* play = dynamic_cast<CMonitorWndPanePlay*>(owner);
    CWndMonitorCallVolume* held = play && g_pNcGlobal->m_pCallPanePlay == owner ? play->CallVolume() : nullptr;
    if (held && IsWindow(held->GetHWND())) {
        EnableWindow(held->GetHWND(), TRUE);
        SetFocus(held->GetHWND());
    }
    return true;
}

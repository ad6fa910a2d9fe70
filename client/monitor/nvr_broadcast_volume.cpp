#include "client/monitor/nvr_broadcast_volume.h"

#include <algorithm>
#include <vector>

#include "client/core/nc_audio_enc_adapter.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/monitor_wnd_nvr_broadcast.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/nvr_broadcast.h"

namespace {

CNcNvrData* NvrOf(CMonitorWndBase* wnd, uint16_t insId) {
    CNcLocalDataCenter* center = wnd && wnd->m_pServices ? wnd->m_pServices->center : nullptr;
    return center && insId >= 1 && insId <= 128 ? center->GetNvrData(insId) : nullptr;
}

class CBroadcastVolumeWnd;
// The open volume windows (one per monitor window at most), for the broadcast's start and end.
std::vector<CBroadcastVolumeWnd*>& OpenWnds() {
    static std::vector<CBroadcastVolumeWnd*> wnds;
    return wnds;
}

// The window over its monitor window's data centre; it leaves the monitor window's member and
// the open list as its native window ends.
class CBroadcastVolumeWnd : public IBroadcastEnv, public CMonitorWndNvrBroadcast {
public:
    CBroadcastVolumeWnd(uint16_t insId, CMonitorWndBase* owner)
        : CMonitorWndNvrBroadcast(insId, static_cast<IBroadcastEnv*>(this)), m_wIns(insId), m_pWnd(owner) {
        OpenWnds().push_back(this);
    }
    uint16_t Ins() const { return m_wIns; }
    CMonitorWndBase* Owner() const { return m_pWnd; }

    int TalkState(uint16_t ins) override {
        CNcNvrData* nvr = NvrOf(m_pWnd, ins);
        return nvr ? nvr->m_byCallState : -1;
    }
    bool EncoderVolume(uint16_t ins, int* volume) override {
        CNcNvrData* nvr = NvrOf(m_pWnd, ins);
        CNcAudioEncAdapter* enc = nvr ? nvr->m_pAudioEnc : nullptr;
        return enc && enc->m_bSending && enc->GetVolume(volume);
    }
    void SetBroadcastVolume(uint16_t ins, int volume) override {
        SetNvrBroadcastVolume(m_pWnd && m_pWnd->m_pServices ? m_pWnd->m_pServices->center : nullptr, ins,
                              uint8_t(volume));
    }
    void OnBroadcastWndClosed() override {
        auto& open = OpenWnds();
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
        ForgetTool(m_pWnd, EMonitorTool::BroadcastVolume, this);
    }

private:
    uint16_t m_wIns;
    CMonitorWndBase* m_pWnd;
};

}  // namespace

void CMonitorWndBase::ShowBroadcastVolume(uint16_t insId) {
    MonitorToolDestroy(this, EMonitorTool::BroadcastVolume);
    auto* wnd = new CBroadcastVolumeWnd(insId, this);
    if (!wnd->Create(m_hWnd, "MonitorWndNvrBroadcast",
                     WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 0, 0, 0)) {
        wnd->OnBroadcastWndClosed();
        delete wnd;
        return;
    }
    MonitorToolSlot(this, EMonitorTool::BroadcastVolume) = wnd;
    // Right of the tree's selected row, the window's client bottom level with the row's bottom.
    CMonitorListUI* tree = GetDevTree();
    const int sel = tree ? tree->GetCurSel() : -1;
    if (CControlUI* row = sel >= 0 ? tree->GetItemAt(sel) : nullptr) {
        const RECT& rc = row->GetPos();
        POINT corner{rc.right, rc.bottom};
        ClientToScreen(m_hWnd, &corner);
        RECT client{};
        GetClientRect(wnd->GetHWND(), &client);
        SetWindowPos(wnd->GetHWND(), nullptr, corner.x, corner.y - (client.bottom - client.top), 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    } else {
        CenterWindowOnOwner(wnd, m_hWnd);
    }
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
}

void MonitorWndsShowBroadcastVolume(CMonitorWndBase* asking, uint16_t insId) {
    if (!asking) return;
    if (TMonitorWndRegistry* reg = asking->m_pRegistry)
        for (CMonitorWndBase* w : reg->monitorWnds)
            if (w != asking) MonitorToolDestroy(w, EMonitorTool::BroadcastVolume);
    asking->ShowBroadcastVolume(insId);
}

void EnableBroadcastVolumeWnds(uint16_t insId, bool on) {
    // A copy: enabling runs no window code that could close one, yet the list is not held.
    const std::vector<CBroadcastVolumeWnd*> open = OpenWnds();
    for (CBroadcastVolumeWnd* w : open)
        if (w->Ins() == insId) w->EnableVolume(!on);
}

void CloseBroadcastVolumeWndsOf(uint16_t insId) {
    const std::vector<CBroadcastVolumeWnd*> open = OpenWnds();
    for (CBroadcastVolumeWnd* w : open)
        if (w->Ins() == insId && w->Owner()) MonitorToolDestroy(w->Owner(), EMonitorTool::BroadcastVolume);
}

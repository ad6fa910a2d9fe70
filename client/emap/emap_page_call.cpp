// Voice calls from the play windows of map cameras: they share the NVR's one call with the
// live panes, keep it in the NVR object as the e-map's, and are found by their number when
// the NVR answers.
#include <cstring>

#include "client/emap/emap_page.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/emap/emap_body.h"
#include "client/emap/emap_media_ctrl.h"
#include "client/emap/emap_single_ui.h"
#include "client/emap/emap_ui.h"
#include "client/emap/emap_video_player.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_call_env.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

int StopMapCallOf(void* play) { return static_cast<CEMapMediaCtrlUI*>(play)->StopCall(); }

// The call world of a pane's play window, with the NVR's call kept as the map window's.
class CEMapCallEnv : public CMonitorCallEnv {
public:
    CEMapCallEnv(const TMonitorConnectEnv* services, CEMapMediaCtrlUI* play)
        : CMonitorCallEnv(services, nullptr, nullptr), m_pServices(services), m_pPlay(play) {}

    TNvrCallState* CallState(uint16_t ins) override {
        CNcNvrData* nvr = Nvr(ins);
        if (!nvr || !nvr->GetLibData()) return nullptr;
        m_tState.byState = nvr->m_byCallState;
        m_tState.byIns = nvr->m_byCallState ? uint8_t(ins) : 0;
        m_tState.byDev = nvr->m_byCallDvsId;
        m_tState.bMapOwner = nvr->m_pMapCallCtrl != nullptr;
        // The owner as the calls compare it: a map window's call, or a pane's.
        m_tState.pOwner = m_tState.bMapOwner ? static_cast<CEMapMediaCtrlUI*>(nvr->m_pMapCallCtrl)->VoiceCall()
                                             : nvr->m_pVoiceCallPane;
        return &m_tState;
    }
    void CallStateChanged(uint16_t ins) override {
        CNcNvrData* nvr = Nvr(ins);
        if (!nvr) return;
        const bool mine = m_tState.pOwner && m_tState.pOwner == m_pPlay->VoiceCall();
        uint8_t window = nvr->m_byCallChnId;
        if (mine) {
            window = m_pPlay->ChannelNo();
            nvr->m_pMapCallCtrl = m_pPlay;
            nvr->m_pfnStopMapCall = StopMapCallOf;
            nvr->m_pVoiceCallPane = nullptr;
            nvr->m_pfnStopPaneCall = nullptr;
        } else if (nvr->m_pMapCallCtrl == m_pPlay || m_tState.byState == 0) {
            window = 0;
            nvr->m_pMapCallCtrl = nullptr;
            nvr->m_pfnStopMapCall = nullptr;
        }
        // Through the data centre: a call that leaves a map window tells that window.
        const uint8_t call[3] = {m_tState.byState, window, m_tState.byDev};
        m_pServices->center->UpdateCallState(ins, call);
    }
    // A map camera calls its device whenever the device is online.
    bool DeviceTalks(uint16_t ins, uint8_t dev) override {
        CNcNvrData* nvr = Nvr(ins);
        CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
        TDevFullInfo info;
        return data && data->GetDvsInfo(dev, &info) == 1 && info.bOnline != 0;
    }
    // The talk-back runs on the map window's own sender, the one its tool bar's slider sets:
    // to the NVR's address and port, from the first port of its media entry 0.
    bool StartEncoder(uint16_t ins, uint8_t, uint8_t volume) override {
        CNcNvrData* nvr = Nvr(ins);
        CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
        if (!data) return false;
        TEMapTalkParam to;
        to.dwDstIp = data->GetNvrIp();
        to.wDstPort = data->GetNvrPort();
        TNcChnPort entry{};
        if (data->GetChnMediaAddr(0, &entry) == 1) to.wLocalPort = entry.wFirstPort;
        return m_pPlay->StartTalk(to, volume);
    }
    void StopEncoder() override { m_pPlay->StopTalk(); }
    void SetEncoderVolume(uint8_t volume) override { m_pPlay->SetCallVolume(volume); }
    void CallButtonLook(bool) override { m_pPlay->UpdateCallLook(); }
    // The request is out: the NVR's call names this map window as the one that holds it.
    void NoteCallWindow(int pane) override {
        CNcNvrData* nvr = Nvr(m_pPlay->Nvr());
        if (!nvr) return;
        const uint8_t call[3] = {nvr->m_byCallState, uint8_t(pane), nvr->m_byCallDvsId};
        m_pServices->center->UpdateCallState(nvr->m_byInsId, call);
    }
    // no owner: a map window has no float tool bar, and its refused stop changes nothing
    void RefocusFloatToolbar() override {}

private:
    CNcNvrData* Nvr(uint16_t ins) const {
        return m_pServices && m_pServices->center && ins >= 1 && ins <= 128 ? m_pServices->center->GetNvrData(ins)
                                                                            : nullptr;
    }

    const TMonitorConnectEnv* m_pServices;
    CEMapMediaCtrlUI* m_pPlay;
    TNvrCallState m_tState;
};

}  // namespace

std::unique_ptr<ICallEnv> CEMapPage::MakeEMapCallEnv(CEMapMediaCtrlUI* play) {
    return std::make_unique<CEMapCallEnv>(m_host.services(), play);
}

bool CEMapPage::GetActiveVideoPlayInfo(bool pageShown, uint16_t* ins, uint8_t* dev, uint8_t* chn, int* playing) {
    if (!m_pEMapManager || m_pEMapManager->m_nActivePlayWnd == -1 || !m_pEMapManager->m_pActivePlayWnd) return false;
    const bool ownShown =
        m_pEMapSingle && IsWindow(m_pEMapSingle->GetHWND()) && IsWindowVisible(m_pEMapSingle->GetHWND());
    if (!ownShown && !pageShown) return false;
    // The active window lies on the map of the e-map's own window or of the page.
    const int number = m_pEMapManager->m_nActivePlayWnd;
    CEMapVideoPlayerUI* player = nullptr;
    if (ownShown && m_pEMapSingle->Page())
        if (CEMapBodyUI* body = m_pEMapSingle->Page()->Body()) player = body->FindVideoPlayer(number);
    if (!player && m_pEMapPage)
        if (CEMapBodyUI* body = m_pEMapPage->Body()) player = body->FindVideoPlayer(number);
    uint8_t camera[3] = {};
    if (player) player->GetChannel(camera);
    if (camera[0] == 0 || camera[1] == 0) return false;
    *ins = camera[0];
    *dev = camera[1];
    *chn = camera[2];
    *playing = player->IsPlaying() ? 1 : 0;
    return true;
}

INcCallWnd* CEMapPage::FindEMapMediaCtrl(uint8_t number) {
    if (m_pEMapSingle && IsWindow(m_pEMapSingle->GetHWND()) && m_pEMapSingle->Page())
        if (CEMapBodyUI* body = m_pEMapSingle->Page()->Body())
            if (CEMapMediaCtrlUI* play = body->FindVideoPlay(number)) return play;
    CEMapBodyUI* body = m_pEMapPage ? m_pEMapPage->Body() : nullptr;
    return body ? body->FindVideoPlay(number) : nullptr;
}

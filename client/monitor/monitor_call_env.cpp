/*
 * Connects the voice call of one play window to its NVR's call record, audio dispatcher, audio
 * encoder and message boxes. The NVR object holds the real call state: CallState copies it into
 * the single m_tState and CallStateChanged writes that copy back, so the two belong together for
 * the same NVR. NVR lookups go through Nvr(), and a missing service or NVR ends in null, false, -1
 * or no action. MonitorWndsSetCallEnvs builds one such object for each play window in the
 * registry.
 */
#include "client/monitor/monitor_call_env.h"

#include <cstring>

#include "client/core/nc_audio_enc_adapter.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_controls.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"

namespace {

constexpr uint16_t kTalkRight = 2;
constexpr int kCallCaption = 168;
constexpr uint32_t kQuestionStyle = 0x2034;  // Yes/No, exclamation, task-modal
// Stands in for the dispatcher's result when the NVR is unknown or has no audio dispatcher.
constexpr int kNoDispatcher = -1;
constexpr size_t kAudioDecoders = 3;  // device capability byte: audio decoders
constexpr const char* kCallButton = "monitor_pane_tool_call";
// Device types whose talk-back takes the first encoding flavour.
constexpr const char* kFlavourTypes[] = {"VXM", "IPM", "IPC", "IPA"};

// Instances 1 to 128 pass; 0 and 129 do not. The limit also lets CallState narrow the instance to
// one byte without loss.
bool ValidIns(uint16_t ins) { return ins >= 1 && ins <= 128; }

IAudioDisp* AudioOf(CNcNvrData* nvr) {
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetAudioDisp() : nullptr;
}

// A plain function, so the NVR can keep its address beside the owner pointer. The cast is
// unchecked: the pointer has to be a CPaneVoiceCall.
int StopPaneCallOf(void* call, uint8_t ins) { return static_cast<CPaneVoiceCall*>(call)->StopVoiceCall(ins); }

}  // namespace

CMonitorCallEnv::CMonitorCallEnv(const TMonitorConnectEnv* services, TMonitorWndRegistry* reg,
                                 CMonitorWndPanePlay* play)
    : m_pServices(services), m_pRegistry(reg), m_pPlay(play) {}

CMonitorCallEnv::~CMonitorCallEnv() { StopEncoder(); }

CNcNvrData* CMonitorCallEnv::Nvr(uint16_t ins) const {
    return m_pServices && m_pServices->center && ValidIns(ins) ? m_pServices->center->GetNvrData(ins) : nullptr;
}

// The result points into this object, so the next call overwrites it, whichever NVR that call
// names. byIns is filled only during a call: for NVR 5 it is 5 when the state is 1 and 0 when the
// state is 0.
TNvrCallState* CMonitorCallEnv::CallState(uint16_t ins) {
    CNcNvrData* nvr = Nvr(ins);
    if (!nvr || !nvr->GetLibData()) return nullptr;
    m_tState.byState = nvr->m_byCallState;
    m_tState.byIns = nvr->m_byCallState ? uint8_t(ins) : 0;
    m_tState.byDev = nvr->m_byCallDvsId;
    m_tState.pOwner = nvr->m_pVoiceCallPane;
    m_tState.bMapOwner = nvr->m_pMapCallCtrl != nullptr;
    return &m_tState;
}

// The instance only selects the NVR to write to; whether m_tState was read from that NVR is not
// checked.
void CMonitorCallEnv::CallStateChanged(uint16_t ins) {
    CNcNvrData* nvr = Nvr(ins);
    if (!nvr) return;
    nvr->m_byCallState = m_tState.byState;
    nvr->m_byCallDvsId = m_tState.byDev;
    // The audio result handler finds the play window by the call's cookie, its pane number.
    nvr->m_byCallChnId = m_tState.pOwner && m_pPlay ? uint8_t(m_pPlay->Index()) : 0;
    // Owner and stop function change together, so no stop function stays behind without an owner.
    nvr->m_pVoiceCallPane = m_tState.pOwner;
    nvr->m_pfnStopPaneCall = m_tState.pOwner ? StopPaneCallOf : nullptr;
    // The copy has only a flag for the map call, not its pointer, so a map owner can be cleared
    // here but never set.
    if (!m_tState.bMapOwner) nvr->m_pMapCallCtrl = nullptr;
}

bool CMonitorCallEnv::DeviceTalks(uint16_t ins, uint8_t dev) {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    TDevFullInfo info;
    // The capability byte is read only after GetDvsInfo returned 1; a device without readable
    // information counts as one that cannot talk.
    return data && data->GetDvsInfo(dev, &info) == 1 && info.tInfo.abyCap[kAudioDecoders] != 0;
}

bool CMonitorCallEnv::CheckTalkRight(uint16_t ins, uint8_t dev, uint8_t chn) {
    return m_pServices && m_pServices->center && m_pServices->center->CheckNvrChnPri(ins, dev, chn, kTalkRight, true);
}

int CMonitorCallEnv::StartSend(uint16_t ins, const TNcCallRec& call) {
    IAudioDisp* audio = AudioOf(Nvr(ins));
    return audio ? audio->StartSendAudioToDvs(call, 0) : kNoDispatcher;
}

int CMonitorCallEnv::StopSend(uint16_t ins, const TNcCallRec& call) {
    IAudioDisp* audio = AudioOf(Nvr(ins));
    return audio ? audio->StopSendAudioToDvs(call, 0) : kNoDispatcher;
}

// Without library data the method returns before touching a running encoder; any later failure
// leaves none, because the old one is already stopped. The new encoder is kept only once it has
// started, and a failed one is freed on return.
bool CMonitorCallEnv::StartEncoder(uint16_t ins, uint8_t dev, uint8_t volume) {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    if (!data) return false;
    StopEncoder();
    TDevInfo base;
    if (data->GetDvsBaseInfo(dev, &base) != 1) return false;
    bool flavour = false;
    // Only the first three characters count, case included: "IPC20" matches "IPC", "ipc20" does
    // not.
    for (const char* t : kFlavourTypes) flavour = flavour || std::strncmp(base.achTypeName, t, 3) == 0;
    auto enc = std::make_unique<CNcAudioEncAdapter>();
    if (!enc->Create(flavour)) return false;
    // The talk-back goes to the NVR's address and port, from the first port of media entry 0.
    uint16_t talkPort = 0;
    TNcChnPort entry{};
    // If the entry cannot be read, the port stays 0 and the start is still attempted.
    if (data->GetChnMediaAddr(0, &entry) == 1) talkPort = entry.wFirstPort;
    if (!enc->Start(data->GetNvrIp(), data->GetNvrPort(), talkPort, false, 0, 0)) return false;
    enc->SetVolume(volume);
    enc->SetMute(false);
    m_pEncoder = std::move(enc);
    return true;
}

// Can be called with no encoder. One that is not sending is just released.
void CMonitorCallEnv::StopEncoder() {
    if (!m_pEncoder) return;
    if (m_pEncoder->m_bSending) {
        m_pEncoder->SetMute(true);
        m_pEncoder->SetVolume(0);
        m_pEncoder->Stop();
    }
    m_pEncoder.reset();
}

void CMonitorCallEnv::SetEncoderVolume(uint8_t volume) {
    if (!m_pEncoder) return;
    m_pEncoder->SetVolume(volume);
    m_pEncoder->SetMute(false);
}

// Leaves m_pMapCallCtrl as it is; CallStateChanged clears it when bMapOwner is false.
void CMonitorCallEnv::StopMapCall(uint16_t ins) {
    CNcNvrData* nvr = Nvr(ins);
    if (nvr && nvr->m_pMapCallCtrl && nvr->m_pfnStopMapCall) nvr->m_pfnStopMapCall(nvr->m_pMapCallCtrl);
}

bool CMonitorCallEnv::BroadcastWaiting() {
    return m_pServices && m_pServices->main && m_pServices->main->HasPendingCallWnds();
}

void CMonitorCallEnv::AddBroadcastWaiter(void* call) {
    if (m_pServices && m_pServices->main) m_pServices->main->AddPendingCallWnd(call);
}

// The window is looked up for each box because a pane can move between monitor windows. If none
// shows it, the main window owns the box.
TDevTreeEnv CMonitorCallEnv::BoxEnv() const {
    CMonitorWndBase* wnd = m_pPlay && m_pRegistry ? MonitorWndsFindByPaneIndex(m_pPlay->Index(), m_pRegistry) : nullptr;
    if (wnd && wnd->m_pServices) return wnd->TreeEnv();
    TDevTreeEnv env;
    if (m_pServices) {
        env.center = m_pServices->center;
        env.global = m_pServices->global;
        env.owner = m_pServices->mainWnd;
        env.box = m_pServices->box;
    }
    return env;
}

bool CMonitorCallEnv::Ask(CTextNo text) {
    return MonitorBox(BoxEnv(), text, TextNo(kCallCaption), kQuestionStyle) == IDYES;
}

void CMonitorCallEnv::ShowText(const std::string& text) {
    MonitorBox(BoxEnv(), 0, TextNo(kCallCaption), MB_TASKMODAL, text);
}

void CMonitorCallEnv::ShowTip(const std::string& text) {
    if (m_pServices && m_pServices->main) m_pServices->main->ShowInfoTips(text);
}

std::string CMonitorCallEnv::LangText(CTextNo text) { return LangStrOf(text); }

std::string CMonitorCallEnv::ErrorText(uint32_t code) {
    return m_pServices && m_pServices->global ? m_pServices->global->GetTxtResource(code) : std::string();
}

void CMonitorCallEnv::CallButtonLook(bool calling) {
    auto* pane = m_pPlay ? static_cast<CMonitorBodyPaneUI*>(m_pPlay->PaneHandle()) : nullptr;
    if (CControlUI* button = pane ? pane->FindPaneControl(kCallButton) : nullptr) SetPaneButtonActive(button, calling);
}

// Stores the handle, not the object, so RefocusFloatToolbar has to look the window up again. A
// pane that no window shows clears it.
void CMonitorCallEnv::NoteCallWindow(int pane) {
    if (!m_pRegistry) return;
    CMonitorWndBase* wnd = MonitorWndsFindByPaneIndex(pane, m_pRegistry);
    m_pRegistry->lastCallWnd = wnd ? wnd->GetHWND() : nullptr;
}

void CMonitorCallEnv::RefocusFloatToolbar() {
    CMonitorWndBase* wnd = m_pRegistry ? FindMonitorWndByHwnd(m_pRegistry->lastCallWnd, m_pRegistry) : nullptr;
    CWindowWnd* bar = wnd ? MonitorToolSlot(wnd, EMonitorTool::FloatToolbar) : nullptr;
    if (!bar || !bar->GetHWND()) return;
    // Enabling comes first because a disabled window cannot take the keyboard focus.
    EnableWindow(bar->GetHWND(), TRUE);
    SetFocus(bar->GetHWND());
}

void MonitorWndsSetCallEnvs(const TMonitorConnectEnv* services, TMonitorWndRegistry* reg,
                            std::vector<std::unique_ptr<CMonitorCallEnv>>* envs) {
    // Destroying the old environments also stops their encoders. The vector owns the new ones and
    // the play windows get bare pointers, which stay valid as the vector grows because each
    // environment is allocated separately.
    envs->clear();
    for (CMonitorWndPanePlay* play : reg->panePlays) {
        envs->push_back(std::make_unique<CMonitorCallEnv>(services, reg, play));
        play->SetCallEnv(envs->back().get());
    }
}

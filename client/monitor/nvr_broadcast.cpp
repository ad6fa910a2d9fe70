#include "client/monitor/nvr_broadcast.h"

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/nvr_broadcast_volume.h"
#include "client/monitor/nvr_tree_items.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/disp_records.h"
#include "nvrlink/core/debug/nclib_log.h"

void* g_pBroadcastOwner = nullptr;

namespace {

enum : int { BROADCAST_ACK = 0, BROADCAST_TIMEOUT = 1, BROADCAST_REFUSED = 51 };

CNcNvrData* NvrOf(CNcLocalDataCenter* center, uint16_t insId, uint16_t last) {
    return center && insId >= 1 && insId <= last ? center->GetNvrData(insId) : nullptr;
}

IAudioDisp* AudioOf(CNcNvrData* nvr) {
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetAudioDisp() : nullptr;
}

// The record of a broadcast to the whole NVR.
TNcCallRec BroadcastRec(uint16_t insId) {
    TNcCallRec rec;
    rec.byChnId = uint8_t(insId);
    rec.byInsId = uint8_t(insId);
    return rec;
}

void ResetCall(CNcNvrData* nvr) {
    nvr->m_byCallState = nvr->m_byCallDvsId = nvr->m_byCallChnId = 0;
    nvr->m_byCallVolume = 0;
    if (nvr->m_pAudioEnc) nvr->SetCallVolume();
}

void IconEverywhere(const TMonitorConnectEnv& env, uint16_t insId, bool on) {
    for (CMonitorListUI* tree : env.trees) SetNvrBroadcastIcon(tree, insId, on);
    EnableBroadcastVolumeWnds(insId, on);
}

// Ends the NVR's broadcast; true once it no longer broadcasts. The encoder's stop reports a
// failure when there was no encoder, yet the call has ended then too.
bool EndBroadcast(CNcNvrData* nvr) {
    if (nvr->m_byCallState != 2) return false;
    nvr->StopBroadcastEncoder();
    return nvr->m_byCallState == 0;
}

void DropMainWnd(const TMonitorConnectEnv& env, CNcNvrData* nvr) {
    if (IAudioDisp* audio = AudioOf(nvr)) audio->UnSetWnd(reinterpret_cast<uintptr_t>(env.mainWnd));
}

}  // namespace

int StartBroadcastReq(const TMonitorConnectEnv& env, uint16_t insId, void* owner) {
    CNcNvrData* nvr = NvrOf(env.center, insId, 254);
    if (!nvr || nvr->m_byCallState != 0) return 0;
    nvr->m_byCallVolume = 255;
    if (nvr->m_pAudioEnc) nvr->SetCallVolume();
    IAudioDisp* audio = AudioOf(nvr);
    if (audio && audio->StartSendAudioToDvs(BroadcastRec(insId), 0) == 0) {
        g_pBroadcastOwner = owner;
        return 1;
    }
    ResetCall(nvr);
    DropMainWnd(env, nvr);
    return 0;
}

int StopNvrBroadcastReq(const TMonitorConnectEnv& env, uint16_t insId) {
    CNcNvrData* nvr = NvrOf(env.center, insId, 128);
    if (!nvr || nvr->m_byCallState != 2) return 0;
    IAudioDisp* audio = AudioOf(nvr);
    if (audio && audio->StopSendAudioToDvs(BroadcastRec(insId), 0) == 0) return 1;
    DropMainWnd(env, nvr);
    return 0;
}

int SetNvrBroadcastVolume(CNcLocalDataCenter* center, uint16_t insId, uint8_t volume) {
    CNcNvrData* nvr = NvrOf(center, insId, 128);
    if (!nvr) return 0;
    nvr->m_byCallVolume = volume;
    if (nvr->m_pAudioEnc) nvr->SetCallVolume();
    return 1;
}

void SetNvrBroadcastIcon(CMonitorListUI* tree, uint16_t insId, bool on) {
    CNcNvrData* nvr = nullptr;
    CControlUI* row = nullptr;
    if (!FindNvrTreeItem(tree, insId, &nvr, &row)) return;
    if (CMonitorListNvrItemUI* item = CMonitorListUI::NvrItemOfNode(CMonitorListUI::NodeOfRow(row)))
        item->SetPicture(NvrConnectedIcon(nvr->DefaultLoginMode, on ? 2 : 0));
}

void OnStartBroadcastRes(const TMonitorConnectEnv& env, uint32_t wParam, uintptr_t lParam) {
    switch (int(wParam & 0xFFFF)) {
        case BROADCAST_ACK: {
            const auto* reply = reinterpret_cast<const uint8_t*>(lParam);
            const uint16_t insId = reply ? reply[1] : 0;
            CNcNvrData* nvr = insId != 0 && insId != 255 ? NvrOf(env.center, insId, 254) : nullptr;
            if (!nvr) return;
            if (nvr->StartBroadcastEncoder()) {
                // A broadcast names the NVR's instance and no device: the call-end notice of
                // the NVR tells it from a voice call by the missing device.
                nvr->m_byCallState = 2;
                nvr->m_byCallChnId = uint8_t(insId);
                nvr->m_byCallDvsId = 0;
                IconEverywhere(env, insId, true);
            } else {
                // No sound input to capture, or no way to send it: the NVR took the broadcast
                // and is told to end it, as nothing will reach it.
                NcLogError("OnStartBroadcastRes: the broadcast audio of NVR %d cannot start, the NVR is told to stop\n",
                           int(insId));
                ResetCall(nvr);
                IconEverywhere(env, insId, false);
                if (IAudioDisp* audio = AudioOf(nvr)) audio->StopSendAudioToDvs(BroadcastRec(insId), 0);
            }
            return;
        }
        case BROADCAST_TIMEOUT: NcLogInfo("OnStartBroadcastRes timeout \n"); return;
        case BROADCAST_REFUSED: {
            const auto insId = uint16_t(wParam >> 16 & 0xFF);
            CNcNvrData* nvr = NvrOf(env.center, insId, 254);
            if (!nvr) return;
            ResetCall(nvr);
            IconEverywhere(env, insId, false);
            if (env.main && env.global)
                env.main->ShowInfoTips(env.global->GetTxtResource(uint32_t(lParam >> 16 & 0xFFFF)));
            return;
        }
        default: return;
    }
}

void OnStopBroadcastRes(const TMonitorConnectEnv& env, uintptr_t lParam, int result) {
    switch (result) {
        case BROADCAST_ACK: {
            const auto* reply = reinterpret_cast<const uint8_t*>(lParam);
            const uint16_t insId = reply ? reply[1] : 0;
            CNcNvrData* nvr = NvrOf(env.center, insId, 254);
            if (nvr && EndBroadcast(nvr)) {
                ResetCall(nvr);
                IconEverywhere(env, insId, false);
            }
            if (env.main) env.main->ResetPendingCallWnds(true);
            return;
        }
        case BROADCAST_TIMEOUT: NcLogInfo("OnStopBroadcastRes timeout \n"); return;
        case BROADCAST_REFUSED: {
            if (env.main) env.main->ResetPendingCallWnds(false);
            const std::string text = env.global ? env.global->GetTxtResource(uint32_t(lParam >> 16 & 0xFFFF)) : "";
            TDevTreeEnv boxEnv;
            boxEnv.global = env.global;
            boxEnv.owner = env.mainWnd;
            boxEnv.box = env.box;
            MonitorBox(boxEnv, 0, TextNo(168), MB_OK | MB_TASKMODAL, text);
            return;
        }
        default: return;
    }
}

void MonitorWndsEndNvrCall(const TMonitorConnectEnv& env, uint16_t insId) {
    CNcNvrData* nvr = insId != 0 && insId != 255 ? NvrOf(env.center, insId, 254) : nullptr;
    if (!nvr || !EndBroadcast(nvr)) return;
    ResetCall(nvr);
    IconEverywhere(env, insId, false);
}

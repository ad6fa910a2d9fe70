/*
 * Sends the audio requests of one NVR and turns the answers into cache updates and window
 * messages. The calling side packs its arguments into a body, hands it to Request and returns
 * without the answer. The answer arrives later in an On handler, together with the table row that
 * matched it. Where a handler both stores a value in m_pLibData and notifies the windows, it
 * stores first, so a window that reads the cache on the message finds the new value.
 */
#include "nvrlink/dispatch/audio_disp.h"

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/disp_table_ops.h"

std::span<const TDispOpDef> CAudioDisp::Ops() { return NcDispTableOps(kIfAudioDisp); }

int CAudioDisp::SetAudioConfig20(uint32_t config) {
    // Two bytes are sent, so only the low 16 bits of config reach the NVR.
    uint8_t body[2];
    StoreLe16(body, config);
    return Request(kOpSetAudioConfig20, body, sizeof(body));
}

int CAudioDisp::DecVolumeCtrl20(TNcVolume volume) { return Request(kOpDecVolumeCtrl20, &volume, sizeof(volume)); }

int CAudioDisp::EncVolumeCtrl20(TNcVolume volume) { return Request(kOpEncVolumeCtrl20, &volume, sizeof(volume)); }

int CAudioDisp::GetAudioConfig20(uint32_t query) {
    uint8_t body[2];
    StoreLe16(body, query);
    return Request(kOpGetAudioConfig20, body, sizeof(body));
}

int CAudioDisp::StartSendAudioToDvs(const TNcCallRec& call, uint16_t value) {
    return Request(kOpStartSendAudioToDvs, &call, sizeof(call), value);
}

int CAudioDisp::StopSendAudioToDvs(const TNcCallRec& call, uint16_t value) {
    return Request(kOpStopSendAudioToDvs, &call, sizeof(call), value);
}

void CAudioDisp::OnSetAudioConfig20(const Row& row, const TDispMsg& msg) {
    // A time-out is recognised by the message and an ACK by the row, so both are tested;
    // everything else falls through to Common. The state is read low byte first: 34 12 gives
    // 0x1234.
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK) {
        m_pLibData->SetAudioStateConfig((uint16_t)(msg.Byte(0) | msg.Byte(1) << 8));
        m_cCore.Post(row.wWm, NCLIB_SUC, 0, msg);
        return;
    }
    Common(row, msg);
}

void CAudioDisp::OnVolumeCtrl20(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout() || row.eKind == DISP_EV_NACK) {
        Common(row, msg);
        return;
    }
    uint8_t vol[5] = {};
    // A short body leaves the remaining bytes zero, so an empty answer fails the next check and
    // changes nothing.
    std::memcpy(vol, msg.pBody, msg.dwLen < 5 ? msg.dwLen : 5);
    if (vol[0] != 1) return;  // not applied by the NVR: nothing to tell
    uint32_t word = (uint32_t)vol[0] | (uint32_t)vol[1] << 8 | (uint32_t)vol[2] << 16 | (uint32_t)vol[3] << 24;
    // One handler serves both directions and the row's window message picks the cache entry; a row
    // with another message counts as encoder volume.
    if (row.wWm == WM_NCLIB_AUDIO_SET_LISTENVOLUMECTRL_REQ)
        m_pLibData->Outputs().SetDecVolume(word, vol[4]);
    else
        m_pLibData->Outputs().SetEncVolume(word, vol[4]);
    m_cCore.Post(row.wWm, NCLIB_SUC, 0, msg);
}

void CAudioDisp::OnBroadcastInfoNty(const Row& row, const TDispMsg& msg) {
    m_cCore.Send(row.wWm, NCLIB_FAIL, msg.pBody, msg.dwLen, msg);
}

void CAudioDisp::OnGetAudioConfig20(const Row& row, const TDispMsg& msg) {
    // A NACK or a time-out leaves the windows with their old value.
    if (!msg.IsTimeout() && row.eKind == DISP_EV_ACK && msg.dwLen >= 2) {
        m_pLibData->SetAudioStateConfig((uint16_t)(msg.Byte(0) | msg.Byte(1) << 8));
        m_pLibData->StoreAudioConfig(msg.pBody, msg.dwLen);
    }
}

void CAudioDisp::OnStartStopCallorBroadcast(const Row& row, const TDispMsg& msg) {
    const bool start = row.wWm == WM_NCLIB_AUDIO_START_CALLBROADCAST_RES;
    if (msg.IsTimeout()) {
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    } else if (row.eKind == DISP_EV_NACK) {
        NcLogDebug("*****On%sCallorBroadcast error  dvsId = %d\n", start ? "Start" : "Stop", msg.Byte(0));
        // The NVR's result fills the high half and the first two body bytes the low half: result 5
        // with bytes 03 07 gives 0x00050703.
        uint32_t lParam = (uint32_t)msg.wResult << 16 | (uint32_t)msg.Byte(1) << 8 | msg.Byte(0);
        m_cCore.Post(row.wWm, NCLIB_ERROR, lParam, msg);
    } else {
        NcLogDebug("****************On%sCallorBroadcast dvsId = %d\n", start ? "Start" : "Stop", msg.Byte(0));
        uint8_t rec[4] = {};
        // The record is cut to four bytes, and a shorter body is sent on with its own length, not
        // padded.
        uint32_t n = msg.dwLen < 4 ? msg.dwLen : 4;
        std::memcpy(rec, msg.pBody, n);
        m_cCore.Send(row.wWm, NCLIB_SUC, rec, n, msg);
    }
}

// Replies of voice calls and broadcasts, and calls or broadcasts the NVR ended or devices
// refused.
#include <algorithm>
#include <cstdio>

#include "client/core/nc_local_data_center.h"
#include "client/core/nclib_msg_handle.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/msg/disp_records.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// Takes the result code and NVR instance from wParam and the device and channel from lParam, then
// passes each call or broadcast reply to the window it concerns. Device 0 stands for a broadcast
// and goes to the live page; for other devices the channel number decides between an e-map window
// and a live-view window. The two notices take another path: they look up the NVR's data through
// the data centre and can end in a message box over the call-owner window. No state is kept here
// between messages.
constexpr uint16_t kOk = 0;
constexpr uint16_t kTimeout = 1;
constexpr uint16_t kRefused = 51;

// Both ends belong to the e-map range: 84 and 99 go to the e-map, 83 and 100 to the live view.
bool IsEMapWnd(uint8_t chn) { return chn >= 84 && chn <= 99; }

INcCallWnd* EMapWndOf(uint8_t chn) {
    INcEMapSink* emap = NcEMapSinkSlot::Get();
    return emap ? emap->FindEMapMediaCtrl(chn) : nullptr;
}

INcCallWnd* PlayWndOf(INcLiveSink* live, uint16_t ins, uint8_t dev, uint8_t chn, bool inCall) {
    return live ? live->MonitorWndsFindPlayWnd(ins, dev, chn, inCall) : nullptr;
}

}  // namespace

// The low 16 bits of wParam are the result and bits 16 to 23 the instance: 0x00030033 gives result
// 51 from instance 3. lParam is a pointer only in some cases, so rec must not be read before the
// result is known.
int CNclibMsgAudioHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pMainFrame) return 0;
    INcLiveSink* live = NcLiveSinkSlot::Get();
    const uint16_t r = static_cast<uint16_t>(wParam & 0xFFFF);
    const uint16_t ins = static_cast<uint16_t>((wParam >> 16) & 0xFF);
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    // The call address: from the record on success, from lParam when refused.
    auto address = [&](uint8_t* dev, uint8_t* chn) {
        // A success without a record yields no address, and the reply is dropped. On a refusal
        // lParam is the address itself: 0x5402 is device 2, channel 84, thus an e-map window.
        if (r == kOk) {
            if (!rec) return false;
            *dev = rec[0];
            *chn = rec[1];
        } else {
            *dev = static_cast<uint8_t>(lParam & 0xFF);
            *chn = static_cast<uint8_t>((lParam >> 8) & 0xFF);
        }
        return true;
    };
    switch (msg) {
        case WM_NCLIB_AUDIO_START_CALLBROADCAST_RES: {
            if (r == kTimeout) {
                NcLogInfo("WM_NCLIB_AUDIO_START_CALLBROADCAST_RES timeout \n");
                return 0;
            }
            uint8_t dev = 0, chn = 0;
            // The result is tested first because address() would take lParam as a packed address
            // for every code other than success.
            if ((r != kOk && r != kRefused) || !address(&dev, &chn)) return 0;
            if (dev == 0) {
                if (live) live->OnStartBroadcastRes(wParam, lParam);
            } else if (INcCallWnd* w = IsEMapWnd(chn) ? EMapWndOf(chn) : PlayWndOf(live, ins, dev, chn, false)) {
                w->OnStartCallRes(wParam, lParam);
            }
            return 0;
        }
        case WM_NCLIB_AUDIO_STOP_CALLBROADCAST_RES: {
            if (r == kTimeout) {
                NcLogInfo("WM_NCLIB_AUDIO_STOP_CALLBROADCAST_RES timeout \n");
                return 0;
            }
            uint8_t dev = 0, chn = 0;
            if ((r != kOk && r != kRefused) || !address(&dev, &chn)) return 0;
            if (dev == 0) {
                if (live) live->OnStopBroadcastRes(lParam, r);
                // Returning here keeps broadcast replies away from the queue of waiting calls
                // below.
                return 0;
            }
            if (IsEMapWnd(chn)) {
                if (INcCallWnd* w = EMapWndOf(chn)) w->OnStopCallRes(wParam, lParam, 0);
            } else if (INcCallWnd* w = PlayWndOf(live, ins, dev, chn, false)) {
                // A refusal carries no record, so the live-view window gets its own channel number
                // instead; the e-map window above gets lParam unchanged.
                w->OnStopCallRes(wParam, r == kOk ? lParam : static_cast<LPARAM>(w->ChannelNo()), 0);
            }
            // The next waiting call is started after a stopped call, and dropped after a refusal.
            if (live) live->PopPendingCall(r == kOk);
            return 0;
        }
        case WM_NCLIB_AUDIO_DVSCALLSTATUS_NTY: OnCallStatusNty(wParam, rec); return 0;
        case WM_NCLIB_AUDIO_START_BROADCAST_EXNTY: OnBroadcastExNty(wParam, rec); return 0;
        default: return 0;
    }
}

void CNclibMsgAudioHandle::OnCallStatusNty(WPARAM wParam, const uint8_t* rec) {
    const uint16_t ins = static_cast<uint16_t>((wParam >> 16) & 0xFF);
    CNcLocalDataCenter* dc = m_pMainFrame->DataCenter();
    // The record test is folded into the lookup: a non-null nvr also proves that rec may be read.
    CNcNvrData* nvr = rec && dc && ins >= 1 ? dc->GetNvrData(ins) : nullptr;
    if (!nvr || nvr->m_byCallState == 0) return;
    INcMainFrame& f = *m_pMainFrame;
    // A call device other than 0 means a voice call was running; with 0 the notice ends a
    // broadcast.
    if (nvr->m_byCallDvsId != 0) {
        // The NVR's notice names the device and channel only; the call's identifier that the
        // windows check carries the instance of the link it came over as well.
        TNcCallRec ended;
        ended.byDvsId = rec[0];
        ended.byChnId = rec[1];
        ended.byInsId = static_cast<uint8_t>(ins);
        // The record lives on this method's stack, so a window may use the pointer only during
        // OnStopCallRes.
        const LPARAM endedRec = reinterpret_cast<LPARAM>(&ended);
        if (IsEMapWnd(nvr->m_byCallChnId)) {
            if (INcCallWnd* w = EMapWndOf(rec[1])) w->OnStopCallRes(wParam, endedRec, 1);
            return;
        }
        if (INcCallWnd* w = PlayWndOf(NcLiveSinkSlot::Get(), ins, rec[0], rec[1], true))
            w->OnStopCallRes(wParam, endedRec, 1);
        // The name stays empty when the device lookup fails, and the box is shown all the same.
        std::string name;
        if (CNCLibData* data = nvr->GetLibData()) {
            TDevFullInfo dev;
            if (data->GetDvsInfo(rec[0], &dev) == 1) name = dev.tInfo.achAlias;
        }
        f.CallOwnerMessageBox(NcFormatLangText(TextNo(292), {name}));
        return;
    }
    if (INcLiveSink* live = NcLiveSinkSlot::Get()) live->MonitorWndsOnBroadcastEnd(ins);
    f.CallOwnerMessageBox(NcFormatLangText(TextNo(293), {nvr->NvrName}));
}

void CNclibMsgAudioHandle::OnBroadcastExNty(WPARAM wParam, const uint8_t* rec) {
    const uint16_t ins = static_cast<uint16_t>((wParam >> 16) & 0xFF);
    CNcLocalDataCenter* dc = m_pMainFrame->DataCenter();
    CNcNvrData* nvr = rec && dc && ins >= 1 ? dc->GetNvrData(ins) : nullptr;
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    if (!data) return;
    // The record is an array of 8-byte entries followed by a count byte and a kind byte. With 64
    // entries these two lie at offsets 512 and 513, with 128 entries at 1024 and 1025.
    const int entries = data->GetNvrVersion() < 12820 ? 64 : 128;
    // The count byte can reach 255, so it is capped to stay inside the array. The heading below
    // still tells the uncapped number: 200 with 64 entries lists 64 devices under a heading that
    // says 200.
    const int count = std::min<int>(rec[entries * 8], entries);
    const uint8_t kind = rec[entries * 8 + 1];
    if (kind > 1) return;
    std::string text = NcFormatLangText(kind == 0 ? TextNo(294) : TextNo(295), {std::to_string(rec[entries * 8])});
    for (int i = 0; i < count; ++i) {
        TDevInfo dev;
        std::string name;
        if (data->GetDvsBaseInfo(rec[i * 8], &dev) == 1) name = dev.achAlias;
        char line[64];
        // snprintf cuts a long name to fit the 64 bytes, number and line break included.
        std::snprintf(line, sizeof line, "\n%d.%s", i + 1, name.c_str());
        text += line;
    }
    m_pMainFrame->CallOwnerMessageBox(text);
}

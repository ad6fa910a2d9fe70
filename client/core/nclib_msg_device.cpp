// Changes of the cameras and encoders behind an NVR: device trees, encoder and decoder
// lists, the TV-wall tree, the PTZ panel, the tracking view, the e-map and serial data.
#include <cstdio>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nclib_msg_handle.h"
#include "nvrlink/core/nclib_wm.h"

// Passes each notice about cameras, encoders and decoders to the pages and lists that show them,
// with the NVR instance from wParam. A full device refresh sorts the encoders first and then
// updates the TV wall, tracking and e-map; narrower notices mostly queue one list refresh. For the
// ONVIF and serial notices lParam points to a byte record, and a null pointer ends the case. Pages
// are looked up for every message, so one that is not open is skipped.
int CNclibMsgDeviceHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pMainFrame) return 0;
    INcMainFrame& f = *m_pMainFrame;
    INcEMapSink* emap = NcEMapSinkSlot::Get();
    const uint16_t r = static_cast<uint16_t>(wParam & 0xFFFF);
    const uint16_t ins = static_cast<uint16_t>((wParam >> 16) & 0xFF);
    switch (msg) {
        case WM_NCLIB_REF_ALL_DEV_STA_NTY: {
            int sort = g_pNcGlobal ? g_pNcGlobal->GetDevSortType() : 0;
            f.MonitorWndsSortEnc(sort == 0   ? INcMainFrame::SORT_BY_NAME
                                 : sort == 2 ? INcMainFrame::SORT_BY_DEVID
                                             : INcMainFrame::SORT_BY_ID,
                                 ins);
            // Both TV-wall trees are rebuilt whatever the result code is; the e-map below is told
            // only for result 0 and when it has a tree.
            if (INcTvWallSink* tv = NcTvWallSinkSlot::Get()) {
                tv->RebuildTvWallNvrTree(ins);
                tv->RebuildNvrDevTree(ins);
            }
            if (INcTrackingSink* tracking = NcTrackingSinkSlot::Get()) tracking->RefreshTrackingIfCurrentNvr(ins);
            if (emap && emap->HasEMapTree() && r == 0) emap->EMapNotifyNvrChanged(ins);
            break;
        }
        case WM_NCLIB_REF_ENC_STA_NTY:
            if (emap && emap->HasEMapTree() && r == 0) emap->EMapNotifyNvrChanged(ins);
            // The message number goes along because five messages, four here and one in the user
            // handler, share this queue.
            f.QueueEncListRefresh(msg, wParam);
            break;
        case WM_NCLIB_DEV_PAR_ENC_NTY:
        case WM_NCLIB_GET_WOR_ENC_LIS_NTY:
        case WM_NCLIB_ENC_CHA_PAR_CHA_NTY: f.QueueEncListRefresh(msg, wParam); break;
        case WM_NCLIB_DEV_PAR_DEC_NTY:
        case WM_NCLIB_REF_DEC_STA_NTY:
        case WM_NCLIB_DEC_CHA_PAR_CHA_NTY: f.QueueDecListRefresh(wParam); break;
        case WM_NCLIB_DEV_REPLACE_NTY_30:
            f.MonitorWndsOnDevReplaced(wParam, lParam);
            // Instance and device are packed into one number: instance 3 and device 5 give 3 *
            // 65536 + 5 * 256 = 197888, with the low byte left 0.
            if (emap && emap->HasEMapTree())
                emap->EMapNotifyObservers(
                    425, static_cast<uint32_t>(ins) * 65536u + static_cast<uint32_t>(lParam & 0xFF) * 256u);
            break;
        case WM_NCLIB_DEV_INF_CHA_NTY: f.PtzOnDevInfoChanged(lParam, wParam); break;
        case WM_NCLIB_ONVIF_UNAUTHORIED_NTY: {
            const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
            if (!rec) break;
            char addr[16];
            std::snprintf(addr, sizeof addr, "%d.%d.%d.%d", rec[4], rec[5], rec[6], rec[7]);
            f.ShowInfoTips(NcFormatLangText(TextNo(331), {addr}), true);
            break;
        }
        case WM_NCLIB_REC_DEV_SER_INF_NTY: {
            const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
            if (!rec) break;
            char name[33];
            std::snprintf(name, sizeof name, "%d", ins);
            uint16_t len;
            // The length sits at odd offset 9, so it is copied out rather than read through a
            // 16-bit pointer; the data follows at offset 11.
            std::memcpy(&len, rec + 9, sizeof len);
            f.SendMsg2IpcCtrl(name, rec[0], rec + 11, len);
            break;
        }
        default: break;
    }
    return 0;
}

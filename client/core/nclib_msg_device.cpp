// Changes of the cameras and encoders behind an NVR: device trees, encoder and decoder
// lists, the TV-wall tree, the PTZ panel, the tracking view, the e-map and serial data.
#include <cstdio>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nclib_msg_handle.h"

int CNclibMsgDeviceHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pMainFrame) return 0;
    INcMainFrame& f = *m_pMainFrame;
    const uint16_t r = static_cast<uint16_t>(wParam & 0xFFFF);
    const uint16_t ins = static_cast<uint16_t>((wParam >> 16) & 0xFF);
    switch (msg) {
        case 5113: {
            int sort = g_pNcGlobal ? g_pNcGlobal->GetDevSortType() : 0;
            f.MonitorWndsSortEnc(sort == 0   ? INcMainFrame::SORT_BY_NAME
                                 : sort == 2 ? INcMainFrame::SORT_BY_DEVID
                                             : INcMainFrame::SORT_BY_ID,
                                 ins);
            f.RebuildTvWallNvrTree(ins);
            f.RebuildNvrDevTree(ins);
            f.RefreshTrackingIfCurrentNvr(ins);
            if (f.HasEMapTree() && r == 0) f.EMapNotifyNvrChanged(ins);
            break;
        }
        case 5110:
            if (f.HasEMapTree() && r == 0) f.EMapNotifyNvrChanged(ins);
            f.QueueEncListRefresh(msg, wParam);
            break;
        case 5107:
        case 5115:
        case 5121: f.QueueEncListRefresh(msg, wParam); break;
        case 5108:
        case 5111:
        case 5122: f.QueueDecListRefresh(wParam); break;
        case 5134:
            f.MonitorWndsOnDevReplaced(wParam, lParam);
            if (f.HasEMapTree())
                f.EMapNotifyObservers(
                    425, static_cast<uint32_t>(ins) * 65536u + static_cast<uint32_t>(lParam & 0xFF) * 256u);
            break;
        case 5125: f.PtzOnDevInfoChanged(lParam, wParam); break;
        case 5140: {
            const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
            if (!rec) break;
            char addr[16];
            std::snprintf(addr, sizeof addr, "%d.%d.%d.%d", rec[4], rec[5], rec[6], rec[7]);
            f.ShowInfoTips(NcFormatLangText(331, {addr}), true);
            break;
        }
        case 5127: {
            const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
            if (!rec) break;
            char name[33];
            std::snprintf(name, sizeof name, "%d", ins);
            uint16_t len;
            std::memcpy(&len, rec + 9, sizeof len);
            f.SendMsg2IpcCtrl(name, rec[0], rec + 11, len);
            break;
        }
        default: break;
    }
    return 0;
}

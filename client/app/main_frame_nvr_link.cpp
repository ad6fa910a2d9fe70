// What the result handlers ask of the main window about an NVR's link: the box that closes
// with its NVR, the keep-alive answer, work run after a delay, the record-mode marks and the
// panes of a replaced device, and the PTZ panel's device configuration.
#include <map>
#include <utility>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/liveview/ptz_ctrl.h"
#include "client/liveview/ptz_panel.h"
#include "nvrlink/core/dispatch/msg_queue.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// The delayed work by its timer (UI thread only). Ids from the top of the range, clear of the
// main window's numbered timers.
std::map<UINT_PTR, std::function<void()>>& DelayedWork() {
    static std::map<UINT_PTR, std::function<void()>> work;
    return work;
}
UINT_PTR g_nNextDelayId = 0x7F000000;

void CALLBACK RunDelayed(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(hwnd, id);
    auto it = DelayedWork().find(id);
    if (it == DelayedWork().end()) return;
    std::function<void()> work = std::move(it->second);
    DelayedWork().erase(it);
    work();
}

}  // namespace

void CMainFrame::CloseAutoCloseMsgBox(uint16_t insId) { CNcGlobal::CloseAutoCloseMsgBox(insId); }

void CMainFrame::PingNvr(uint16_t insId) {
    CNcNvrData* nvr = m_pDataCenter ? m_pDataCenter->GetNvrData(insId) : nullptr;
    IManagerDisp* manager = nvr ? nvr->GetManagerDisp() : nullptr;
    if (INVRDisp* disp = manager ? manager->GetNVRDisp() : nullptr) disp->Ping();
}

void CMainFrame::Later(int ms, std::function<void()> work) {
    if (!work) return;
    const UINT_PTR id = g_nNextDelayId++;
    if (!m_hWnd || !::SetTimer(m_hWnd, id, UINT(ms < 0 ? 0 : ms), RunDelayed)) {
        work();  // no window to wait on
        return;
    }
    DelayedWork()[id] = std::move(work);
}

void CMainFrame::MonitorWndsUpdateRecMode(LPARAM lParam, WPARAM wParam) {
    const uint16_t ins = uint16_t((wParam >> 16) & 0xFF);
    const uint32_t dev = uint32_t(lParam) & 0xFF, chn = (uint32_t(lParam) >> 16) & 0xFF;
    const uint32_t key = uint32_t(ins) << 16 | dev << 8 | chn;
    for (CMonitorListUI* tree : MonitorTrees())
        if (tree) UpdateChnRecordIcon(tree, ins, key);
}

void CMainFrame::MonitorWndsOnDevReplaced(WPARAM wParam, LPARAM lParam) {
    ::MonitorWndsOnDvsReplaced(m_pRegistry, uint32_t(wParam), uint8_t(lParam & 0xFF));
}

void CMainFrame::PtzOnCamComResult(uint32_t code) { OnCamComResult(m_ptz.Ptz(), code); }

void CMainFrame::PtzOnDevInfoChanged(LPARAM lParam, WPARAM wParam) {
    // The library's copy of a notice's body is never shorter than NCLIB_GUI_RECORD_MIN and
    // zero past the body, which covers a record's own 16-bit length.
    if (CMonitorPtz* ptz = PtzPanel(); ptz && lParam)
        ptz->OnDeviceConfig(reinterpret_cast<const uint8_t*>(lParam), NCLIB_GUI_RECORD_MIN, uint32_t(wParam));
}

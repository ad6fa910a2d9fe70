#include "client/app/gb_attr_owner.h"

#include <algorithm>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_monitors.h"
#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/admin/gb_attrs/gb_attr_opener.h"
#include "client/nvrmgmt/admin/gb_attrs/zi_dir_ozovi_ravidi_viv.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr uint16_t kFirstIns = 1, kLastIns = 128;
constexpr char kWindowText[] = "ZIDirozoviRavidiViv";

}  // namespace

void CGbAttrOwner::RegisterGbAttrOpener(bool on) {
    if (!on) {
        SetGbAttrOpener({}, {});
        return;
    }
    SetGbAttrOpener(
        [this](uint8_t insId) { ShowZIDirozoviRavidiViv(insId); },
        [] { return g_pNcGlobal && g_pNcGlobal->Profile()->GetInt("CameraAttributes", "GB28181", 0) == 1; });
}

void CGbAttrOwner::ShowZIDirozoviRavidiViv(uint8_t insId) {
    if (m_pGbAttrWnd && ::IsWindow(m_pGbAttrWnd->GetHWND())) {
        if (!::IsWindowVisible(m_pGbAttrWnd->GetHWND())) ::ShowWindow(m_pGbAttrWnd->GetHWND(), SW_SHOW);
        ::SetForegroundWindow(m_pGbAttrWnd->GetHWND());
        return;
    }
    CNcLocalDataCenter* dc = m_pFrame->DataCenter();
    auto* wnd = new CZIDirOzoviRavidiViv([dc, insId]() -> INVRDisp* {
        CNcNvrData* nvr = dc ? dc->GetNvrData(insId) : nullptr;
        CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
        IManagerDisp* m = lib && lib->GetConnState() != 0 ? nvr->GetManagerDisp() : nullptr;
        return m ? m->GetNVRDisp() : nullptr;
    });
    wnd->m_byNvrIndex = insId;
    wnd->m_fnClosed = [this] { m_pGbAttrWnd = nullptr; };
    if (!wnd->Create(m_pFrame->GetHWND(), kWindowText, WS_POPUP | WS_BORDER, 0, 0, 0, 0, 0)) {
        delete wnd;
        return;
    }
    m_pGbAttrWnd = wnd;
    // Centred over the main window, inside the work area of the display nearest to it.
    RECT over{}, area{}, rc{};
    ::GetWindowRect(m_pFrame->GetHWND(), &over);
    CMonitor near;
    CMonitor::FromWindow(m_pFrame->GetHWND(), &near);
    if (!near.GetWorkRect(&area)) area = over;
    ::GetWindowRect(wnd->GetHWND(), &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int x = over.left + (over.right - over.left - w) / 2, y = over.top + (over.bottom - over.top - h) / 2;
    x = std::max(area.left, std::min(x, area.right - w));
    y = std::max(area.top, std::min(y, area.bottom - h));
    ::MoveWindow(wnd->GetHWND(), x, y, w, h, FALSE);
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
}

void CGbAttrOwner::CloseGbAttrWindowOf(uint16_t insId) {
    if (insId < kFirstIns || insId > kLastIns || !m_pGbAttrWnd) return;
    if (m_pGbAttrWnd->m_byNvrIndex == insId && ::IsWindow(m_pGbAttrWnd->GetHWND()))
        ::PostMessageA(m_pGbAttrWnd->GetHWND(), WM_CLOSE, 1, 0);
}

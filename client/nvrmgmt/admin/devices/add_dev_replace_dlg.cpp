#include "client/nvrmgmt/admin/devices/add_dev_replace_dlg.h"

#include <strings.h>

#include <cstring>

#include "client/core/nc_global.h"
#include "client/nvrmgmt/admin/manager_wnd.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/list.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kCombo[] = "IDC_COMBO_ENCTYPE";
constexpr char kVirtualCamera[] = "VXVIRTUAL-IPC";
constexpr size_t kChnDevAt = 0;

CNCLibData* LibOf(IManagerDisp* m) { return m ? m->m_pLibData : nullptr; }

}  // namespace

CAddDevReplaceDlg::CAddDevReplaceDlg(std::function<IManagerDisp*()> manager) : m_manager(std::move(manager)) {
    std::memset(static_cast<void*>(&m_tReplacedDev), 0, sizeof m_tReplacedDev);
}

void CAddDevReplaceDlg::Register(bool on) {
    SetManagerWnd(m_manager ? m_manager() : nullptr, m_hWnd, on, &m_hRegistered);
}

void CAddDevReplaceDlg::InitWindow() {
    Register(true);
    if (CControlUI* name = m_PaintManager.FindControl("IDC_STATIC_DES_DVS"))
        name->SetText(std::string(m_szNewDevName, strnlen(m_szNewDevName, kNameSize)).c_str());
    FillChannels();
}

void CAddDevReplaceDlg::FillChannels() {
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kCombo));
    CNCLibData* lib = LibOf(m_manager ? m_manager() : nullptr);
    if (!combo || !lib) return;
    const int last = lib->GetMaxChnNum();
    for (int no = 0; no <= last && no <= 255; no++) {
        uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
        if (lib->GetEncChnByNo(uint8_t(no), chn) != 1) continue;
        TDevInfo dev;
        if (lib->GetDvsInfo(chn[kChnDevAt], &dev) != 1) continue;
        if (strncmp(dev.achTypeName, kVirtualCamera, sizeof dev.achTypeName) == 0) continue;
        auto* item = new CListLabelElementUI;
        item->SetText(CNcGlobal::GetChnDisplayName(chn).c_str());
        item->SetTag(chn[kChnDevAt]);
        combo->Add(item);
    }
    combo->SelectItem(0);
}

bool CAddDevReplaceDlg::CollectChoice() {
    std::memset(static_cast<void*>(&m_tReplacedDev), 0, sizeof m_tReplacedDev);
    auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kCombo));
    const int sel = combo ? combo->GetCurSel() : -1;
    if (sel < 0) return true;
    CNCLibData* lib = LibOf(m_manager ? m_manager() : nullptr);
    if (!lib) return false;
    CControlUI* item = combo->GetItemAt(sel);
    TDevInfo dev;
    if (item && lib->GetDvsInfo(uint8_t(item->GetTag()), &dev) == 1) m_tReplacedDev = dev;
    return true;
}

void CAddDevReplaceDlg::Notify(TNotifyUI& msg) {
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) != 0 || !msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (name == "IDC_REPLACE") {
        if (CollectChoice()) CloseWith(RESULT_OK);
    } else if (name == "CANCEL") {
        CloseWith(RESULT_CANCEL);
    }
}

LRESULT CAddDevReplaceDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && uint8_t(wParam >> 16) == m_byInsId) CloseWith(RESULT_CANCEL);
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

void CAddDevReplaceDlg::OnFinalMessage(HWND hWnd) {
    Register(false);
    CDialogBase::OnFinalMessage(hWnd);
}

LRESULT CAddDevReplaceDlg::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam != VK_ESCAPE) return CDialogBase::ResponseDefaultKeyEvent(wParam);
    CloseWith(RESULT_CANCEL);
    return 1;
}

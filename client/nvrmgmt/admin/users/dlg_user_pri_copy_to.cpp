#include "client/nvrmgmt/admin/users/dlg_user_pri_copy_to.h"

#include <cstddef>
#include <cstring>

#include "client/nvrmgmt/admin/manager_wnd.h"
#include "client/nvrmgmt/admin/users/nvr_user_table.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kUserCombo[] = "IDC_COMBO_USER";
constexpr BYTE kAllNvrs = 255;
constexpr UINT kBoxTaskModal = 0x2000;
constexpr size_t kIpMax = 255;

}  // namespace

void CopyNvrUserRights(const TNvrUserInfo& source, TNvrUserInfo* receiver) {
    receiver->wNvrPri = source.wNvrPri;
    std::memcpy(receiver->aChnPri, source.aChnPri, sizeof receiver->aChnPri);
    receiver->byReserved1 = source.byReserved1;
    std::memset(receiver->abyReserved2, 0, sizeof receiver->abyReserved2);
    std::memcpy(receiver->abyReserved2, source.abyReserved2, kIpMax);
}

void CDlgUserPriCopyTo::SetData(const std::vector<TNvrUserInfo>& users, const TNvrUserInfo& source) {
    m_vecUsers = users;
    m_tSource = source;
}

void CDlgUserPriCopyTo::InitWindow() {
    On(uinotify::kBnClick, "IDOK", [this](TNotifyUI&) { OnOK(); });
    On(uinotify::kBnClick, "IDCANCEL", [this](TNotifyUI&) { CloseWith(RESULT_CANCEL); });
    On(uinotify::kBnClick, "close11", [this](TNotifyUI&) { CloseWith(RESULT_CANCEL); });
    FillUserCombo();
    SetManagerWnd(m_events ? m_events() : nullptr, m_hWnd, true, &m_hRegistered);
}

// Ordinary users other than the source, in the table's order.
void CDlgUserPriCopyTo::FillUserCombo() {
    auto* combo = Ctl<CComboUI>(kUserCombo);
    if (!combo) return;
    combo->RemoveAll();
    const std::string source = NvrUserName(m_tSource);
    for (const TNvrUserInfo& u : m_vecUsers) {
        if (NvrUserIsAdminType(u) || NvrUserName(u) == source) continue;
        auto* item = new CListLabelElementUI;
        item->SetText(NvrUserName(u).c_str());
        item->SetTag(u.UserId);
        combo->Add(item);
    }
    if (combo->GetCount() > 0) combo->SelectItem(0);
}

void CDlgUserPriCopyTo::OnOK() {
    auto* combo = Ctl<CComboUI>(kUserCombo);
    if (!combo || combo->GetCurSel() < 0) {
        ShowNvrMessageBox(m_hWnd, kAllNvrs, LangStr(10131), LangStr(10732), kBoxTaskModal);
        return;
    }
    m_byDstUserId = uint8_t(combo->GetItemAt(combo->GetCurSel())->GetTag());
    CloseWith(RESULT_OK);
}

// The dialog goes with its NVR, as the manager under it does.
LRESULT CDlgUserPriCopyTo::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ((wParam >> 16) & 0xFF) == m_byInsId) CloseWith(RESULT_CANCEL);
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CDlgUserPriCopyTo::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    SetManagerWnd(m_events ? m_events() : nullptr, m_hWnd, false, &m_hRegistered);
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

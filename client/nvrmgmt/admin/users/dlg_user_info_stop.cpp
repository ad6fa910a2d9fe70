#include "client/nvrmgmt/admin/users/dlg_user_info_stop.h"

#include <cstdio>

#include "client/nvrmgmt/admin/manager_wnd.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/notify_types.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr char kStopTime[] = "IDC_COMBO_STOPTIME";
// Each time's number and whether it counts minutes (else hours).
struct TStopTime {
    int number;
    bool minutes;
};
constexpr TStopTime kStopTimes[] = {{15, true}, {30, true}, {1, false},  {2, false},
                                    {4, false}, {8, false}, {16, false}, {24, false}};

}  // namespace

void CDlgUserInfoStop::InitWindow() {
    On(uinotify::kBnClick, "IDOK", [this](TNotifyUI&) {
        if (auto* combo = Ctl<CComboUI>(kStopTime); combo && combo->GetCurSel() >= 0)
            m_byStopTimeIndex = uint8_t(combo->GetCurSel());
        CloseWith(RESULT_OK);
    });
    On(uinotify::kBnClick, "IDCANCEL", [this](TNotifyUI&) { CloseWith(RESULT_CANCEL); });
    On(uinotify::kBnClick, "close11", [this](TNotifyUI&) { CloseWith(RESULT_CANCEL); });
    if (CControlUI* name = Ctl("IDC_EDIT_USERNAME")) {
        name->SetText(m_strUserName.c_str());
        name->SetEnabled(false);
    }
    if (auto* combo = Ctl<CComboUI>(kStopTime)) {
        const std::string minutes = LangStr(10303), hours = LangStr(10304);
        for (const TStopTime& t : kStopTimes) {
            char text[64];
            std::snprintf(text, sizeof text, "%d%s", t.number, (t.minutes ? minutes : hours).c_str());
            auto* item = new CListLabelElementUI;
            item->SetText(text);
            combo->Add(item);
        }
        combo->SelectItem(0);
    }
    SetManagerWnd(m_events ? m_events() : nullptr, m_hWnd, true, &m_hRegistered);
}

// Escape gives up as Cancel does: the time is taken only on OK.
LRESULT CDlgUserInfoStop::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam != VK_ESCAPE) return CDialogBase::ResponseDefaultKeyEvent(wParam);
    CloseWith(RESULT_CANCEL);
    return 1;
}

LRESULT CDlgUserInfoStop::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY) {
        if (((wParam >> 16) & 0xFF) == m_byInsId) CloseWith(RESULT_CANCEL);
        return 0;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CDlgUserInfoStop::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    SetManagerWnd(m_events ? m_events() : nullptr, m_hWnd, false, &m_hRegistered);
    return CDialogBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

#include "client/nvrmgmt/sysmgr/sys_mgr_rec_param_copy.h"

#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr WPARAM kClosedOk = 1, kClosedCancel = 2;
constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;

int Selection(CComboUI* combo) { return combo ? combo->GetCurSel() : -1; }

}  // namespace

CNcSysMgrRecParamCopy::CNcSysMgrRecParamCopy(uint8_t nvrIndex, int* day, int* channel)
    : m_byNvrIndex(nvrIndex), m_pDay(day), m_pChannel(channel) {
    On(uinotify::kBnClick, "closebtn", [this](TNotifyUI&) { CloseWith(kClosedCancel); });
    On(uinotify::kBnClick, "idcancel", [this](TNotifyUI&) { CloseWith(kClosedCancel); });
    On(uinotify::kBnClick, "idok", [this](TNotifyUI&) {
        auto* week = Ctl<CComboUI>("comboweek");
        auto* chn = Ctl<CComboUI>("combochn");
        if (Selection(week) >= 0 && m_pDay) *m_pDay = week->GetCurSel();
        if (Selection(chn) >= 0 && m_pChannel) *m_pChannel = int(chn->GetItemAt(chn->GetCurSel())->GetTag());
        CloseWith(kClosedOk);
    });
}

CNcSysMgrRecParamCopy::~CNcSysMgrRecParamCopy() { Unregister(); }

UINT CNcSysMgrRecParamCopy::Run(HWND owner) {
    if (!Create(owner, "SysMgrRecParamCopyDialog", kWindowStyle, 0, 0, 0, 400, 200)) return UINT(kClosedCancel);
    CenterWindowOnOwner(this, owner);
    return ShowModal();
}

void CNcSysMgrRecParamCopy::FillChannels() {
    auto* chn = Ctl<CComboUI>("combochn");
    if (!chn) return;
    chn->RemoveAll();
    auto* all = new CListLabelElementUI;
    all->SetText(LangStr(20073));
    all->SetTag(kAllChannels);
    chn->Add(all);
    CNcGlobal::FillChnCombo(chn, m_byNvrIndex, NcGetLibData(m_byNvrIndex), false);
}

void CNcSysMgrRecParamCopy::InitWindow() {
    FillChannels();
    for (const char* name : {"combochn", "comboweek"})
        if (auto* combo = Ctl<CComboUI>(name); combo && combo->GetCount() > 0) combo->SelectItem(0, false);
    if (IUikitNvr* nvr = m_byNvrIndex >= 1 && m_byNvrIndex <= 128 ? UikitNvr(m_byNvrIndex) : nullptr) {
        nvr->SetWnd(m_hWnd);
        nvr->SetLinkWnd(m_hWnd);
        m_hRegistered = m_hWnd;
    }
}

void CNcSysMgrRecParamCopy::Unregister() {
    if (!m_hRegistered) return;
    if (IUikitNvr* nvr = UikitNvr(m_byNvrIndex)) {
        nvr->UnSetWnd(m_hRegistered);
        nvr->UnSetLinkWnd(m_hRegistered);
    }
    m_hRegistered = nullptr;
}

// Escape leaves the window as its Cancel does: an unconfirmed choice copies nothing.
LRESULT CNcSysMgrRecParamCopy::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        CloseWith(kClosedCancel);
        return 1;
    }
    return CDialogBase::ResponseDefaultKeyEvent(wParam);
}

LRESULT CNcSysMgrRecParamCopy::OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (CControlUI* root = m_PaintManager.GetRoot()) root->ReloadLangText();
    const int day = Selection(Ctl<CComboUI>("comboweek")), chn = Selection(Ctl<CComboUI>("combochn"));
    FillChannels();
    if (auto* c = Ctl<CComboUI>("combochn"); c && chn >= 0 && chn < c->GetCount()) c->SelectItem(chn, false);
    if (auto* w = Ctl<CComboUI>("comboweek"); w && day >= 0) w->SelectItem(day, false);
    bHandled = TRUE;
    return 0;
}

LRESULT CNcSysMgrRecParamCopy::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLIB_DISC_OSP_NTY && ((wParam >> 16) & 0xFF) == m_byNvrIndex) CloseWith(kClosedCancel);
    if (uMsg == WM_DESTROY) Unregister();
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

#include "client/nvrmgmt/admin/devices/nvr_add_area.h"

#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/nvrmgmt/name_wnds.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr UINT kAreaNameMax = 32;
constexpr UINT kErrorMs = 2000;
constexpr UINT kFocusDelayMs = 200;

// The error label of each refusal of the database.
struct TAreaRefusal {
    int result;
    const char* label;
    UINT timer;
};
constexpr TAreaRefusal kRefusals[] = {
    {NCDATA_NO_USER_ID, "TagLabelUserNotExist", CNvrAddArea::TIMER_HIDE_NO_USER},
    {NCDATA_AREAS_FULL, "TagLabelAreaFull", CNvrAddArea::TIMER_HIDE_FULL},
    {NCDATA_AREA_EXISTS, "TagLabelAreaExist", CNvrAddArea::TIMER_HIDE_EXISTS},
};

}  // namespace

CNvrAddArea::CNvrAddArea(TNvrAddAreaEnv env) : m_tEnv(std::move(env)) {
    On(uinotify::kPnWindowinit, nullptr, [this](TNotifyUI&) { OnWindowInit(); });
    On(uinotify::kBnClick, "OKBtn", [this](TNotifyUI&) { OnOk(); });
    On(uinotify::kBnClick, "CancelBtn", [this](TNotifyUI&) { CloseWith(2); });
    On(uinotify::kBnClick, "NcAreaAddClosebtn", [this](TNotifyUI&) { CloseWith(2); });
}

void CNvrAddArea::OnWindowInit() {
    if (auto* edit = Ctl<CEditUI>("AreaNameEdit")) edit->SetMaxChar(kAreaNameMax);
    SetShown("AreaNameEdit", true);
    SetShown("AreaNameLabel", true);
    ::SetTimer(m_hWnd, TIMER_FOCUS, kFocusDelayMs, nullptr);
}

void CNvrAddArea::ShowError(const char* label, UINT timer) {
    SetShown("ErrorTagIcon", true);
    SetShown(label, true);
    ::SetTimer(m_hWnd, timer, kErrorMs, nullptr);
}

void CNvrAddArea::OnOk() {
    const std::string name = TextOf("AreaNameEdit");
    if (NameWithoutSpaces(name).empty()) {
        ShowError("TagLabelAreaNameEmpty", TIMER_HIDE_EMPTY);
        SetTextOf("AreaNameEdit", "");
        if (CControlUI* edit = Ctl("AreaNameEdit")) edit->SetFocus();
        return;
    }
    CNcLocalDataCenter* dc = m_tEnv.center;
    TNcUserInfo user{};
    if (dc) dc->GetCurUserInfo(&user);
    const int rc = dc ? dc->UDFuncAddArea(user.NcUserId, name.c_str()) : int(NCDATA_NO_TABLE);
    if (rc == NCDATA_OK) {
        if (m_tEnv.addAreaNode) m_tEnv.addAreaNode(name);
        return CloseWith(1);
    }
    for (const TAreaRefusal& r : kRefusals)
        if (r.result == rc) return ShowError(r.label, r.timer);
    // Nothing was stored: the window stays and says so rather than closing as if it had.
    NcLogError("The area could not be added: %d.\n", rc);
    ShowError("TagLabelAreaFailed", TIMER_HIDE_FAILED);
}

LRESULT CNvrAddArea::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    static const struct {
        UINT timer;
        const char* label;
    } kHides[] = {{TIMER_HIDE_NO_USER, "TagLabelUserNotExist"},
                  {TIMER_HIDE_EXISTS, "TagLabelAreaExist"},
                  {TIMER_HIDE_FULL, "TagLabelAreaFull"},
                  {TIMER_HIDE_EMPTY, "TagLabelAreaNameEmpty"},
                  {TIMER_HIDE_FAILED, "TagLabelAreaFailed"}};
    bHandled = FALSE;
    if (wParam == TIMER_FOCUS) {
        bHandled = TRUE;
        ::KillTimer(m_hWnd, wParam);
        if (CControlUI* edit = Ctl("AreaNameEdit")) edit->SetFocus();
        return 0;
    }
    for (const auto& h : kHides) {
        if (h.timer != wParam) continue;
        bHandled = TRUE;
        ::KillTimer(m_hWnd, wParam);
        SetShown(h.label, false);
        SetShown("ErrorTagIcon", false);
    }
    return 0;
}

void CNvrAddArea::OnFinalMessage(HWND hWnd) {
    CDialogBase::OnFinalMessage(hWnd);
    if (m_tEnv.closed) m_tEnv.closed();
    delete this;
}

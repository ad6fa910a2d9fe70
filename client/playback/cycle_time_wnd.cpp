#include "client/playback/cycle_time_wnd.h"

#include <strings.h>

#include <ctime>

#include "client/uikit/calendar.h"
#include "compat/uitk/notify_types.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/local_time.h"

namespace {
constexpr UINT kErrTipTimer = 81;
constexpr UINT kErrTipMs = 5000;
}  // namespace

void CPlaybackRangeSettingWnd::InitWindow() {
    if (!m_dwRangeStart || !m_dwRangeEnd) return;
    const std::pair<const char*, const char*> fields[] = {{"timesetting_startdate", "timesetting_starttime"},
                                                          {"timesetting_enddate", "timesetting_endtime"}};
    for (int i = 0; i < 2; ++i) {
        const int64_t t = i == 0 ? m_dwRangeStart : m_dwRangeEnd;
        if (CControlUI* c = m_PaintManager.FindControl(fields[i].first))
            if (auto* m = static_cast<CCMonthUI*>(c->GetInterface("CMonth"))) m->SetTime(t);
        if (CControlUI* c = m_PaintManager.FindControl(fields[i].second))
            if (auto* tc = static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl"))) {
                tc->SetTime(t);
                tc->Invalidate();
            }
    }
}

// One local time from a calendar's day and a time control's time of day; 0 parts for a
// missing control.
uint32_t CPlaybackRangeSettingWnd::Compose(const char* date, const char* time) {
    int64_t day = 0, tod = 0;
    if (CControlUI* c = m_PaintManager.FindControl(date))
        if (auto* m = static_cast<CCMonthUI*>(c->GetInterface("CMonth"))) day = m->GetTime();
    if (CControlUI* c = m_PaintManager.FindControl(time))
        if (auto* tc = static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl"))) tod = tc->GetTime();
    return JoinDateTime(day, tod);
}

void CPlaybackRangeSettingWnd::ShowErrorTip(const char* text) {
    CControlUI* tip = m_PaintManager.FindControl("timesetting_errtips");
    if (!tip) return;
    m_PaintManager.KillTimer(tip);
    CControlUI* icon = m_PaintManager.FindControl("timesetting_erricon");
    if (text) {
        tip->SetText(text);
        static_cast<CLabelUI*>(tip)->SetTextColor(0xFFFF0000);
        if (icon) icon->SetBkImage("nvr_mpu_style_alarminfo_tip.png");
        m_PaintManager.SetTimer(tip, kErrTipTimer, kErrTipMs);
    } else {
        tip->SetText("");
        static_cast<CLabelUI*>(tip)->SetTextColor(0xFF000000);
        if (icon) icon->SetBkImage("");
    }
}

void CPlaybackRangeSettingWnd::EndWith(int result) {
    ShowErrorTip(nullptr);
    CloseWith(static_cast<WPARAM>(result));
}

void CPlaybackRangeSettingWnd::OnOk() {
    const uint32_t start = Compose("timesetting_startdate", "timesetting_starttime");
    const uint32_t end = Compose("timesetting_enddate", "timesetting_endtime");
    if (start >= end) {
        if (const char* text = LangStr(50224)) ShowErrorTip(text);
        return;
    }
    if (m_nPaneIndex >= 0 && m_nPaneIndex < CPlaybackTab::kPanes) ApplyRange(start, end);
    EndWith(1);
}

void CPlaybackRangeSettingWnd::Notify(TNotifyUI& msg) {
    const std::string name = msg.pSender ? msg.pSender->GetName().GetData() : std::string();
    if (strcasecmp(msg.sType.GetData(), uinotify::kCtrlnTimer) == 0) {
        if (name == "timesetting_errtips" && msg.wParam == kErrTipTimer) ShowErrorTip(nullptr);
        return;
    }
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) != 0) return;
    if (name == m_pszCloseBtn || name == "timesetting_cancel_btn")
        EndWith(2);
    else if (name == "timesetting_ok_btn")
        OnOk();
}

// Escape cancels, as the cancel button does: the window's base would end it with the OK
// result, which the caller takes for an applied range.
LRESULT CPlaybackRangeSettingWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        EndWith(2);
        return TRUE;
    }
    return CDialogBase::ResponseDefaultKeyEvent(wParam);
}

LRESULT CPlaybackRangeSettingWnd::OnClose(UINT m, WPARAM wParam, LPARAM l, BOOL& bHandled) {
    m_nResult = static_cast<int>(wParam);
    return CDialogBase::OnClose(m, wParam, l, bHandled);
}

LRESULT CPlaybackRangeSettingWnd::OnLanguageChanged(UINT m, WPARAM w, LPARAM l, BOOL& bHandled) {
    CDialogBase::OnLanguageChanged(m, w, l, bHandled);
    bHandled = FALSE;
    for (const char* n : {"timesetting_startdate", "timesetting_enddate"})
        if (CControlUI* c = m_PaintManager.FindControl(n)) c->Invalidate();
    return 0;
}

void CPlaybackCycleTimeSettingWnd::ApplyRange(uint32_t start, uint32_t end) {
    TPlaybackPlayerInfo& p = m_pTab->Records().m_atPane[m_nPaneIndex];
    p.m_dwRangeStart = start;
    p.m_dwRangeEnd = end;
}

// The pane's provisional download task (its id is the pane's range kind) takes the range;
// without such a task nothing is written.
void CPlaybackDownloadTimeSettingWnd::ApplyRange(uint32_t start, uint32_t end) {
    const uint32_t id = m_pTab->Records().m_atPane[m_nPaneIndex].m_nRangeKind;
    if (TRecDownloadTask* t = m_pTab->Records().FindDownloadTask(id)) {
        t->m_dwStartTime = start;
        t->m_dwEndTime = end;
    }
}

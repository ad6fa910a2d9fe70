// The alarm sign of the main window's caption: while the alarm watch runs, a look every half
// second shows the sign and blinks it (pictures 331 to 338 on 339) as long as the data centre
// lists alarms of logged-in NVRs and alarm linkage is on; a click on the shown sign opens the
// alarm list.
#include "client/app/main_alarm_sign.h"

#include <cstdio>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/uikit/alarm_info_wnd.h"

void CMainAlarmSign::TakeIcon(COptionUI* icon) {
    m_pAlarmIcon = icon;
    if (!m_pAlarmIcon) return;
    m_pAlarmIcon->Selected(true);
    m_pAlarmIcon->SetVisible(false);
    if (CControlUI* p = m_pAlarmIcon->GetParent())
        if (CControlUI* gp = p->GetParent()) gp->SetVisible(false);
    m_pAlarmIcon->SetAttribute("foreimage", "");
    m_pAlarmIcon->SetAttribute("bkimage", "");
    m_pAlarmIcon->SetAttribute("normalimage", "");
}

void CMainAlarmSign::RefreshInfoList() {
    if (m_pAlarmInfoWnd && IsWindow(m_pAlarmInfoWnd->GetHWND())) m_pAlarmInfoWnd->RefreshList();
}

void CMainAlarmSign::StartAlarmWatch() {
    if (m_bAlarmWatch) return;
    if (m_pAlarmIcon) {
        m_pAlarmIcon->SetAttribute("foreimage", "");
        m_pAlarmIcon->SetAttribute("bkimage", "");
        m_pAlarmIcon->SetAttribute("normalimage", "");
    }
    SetTimer(m_pFrame->GetHWND(), TIMER_ALARM_WATCH, 500, nullptr);
    m_bAlarmWatch = true;
}

void CMainAlarmSign::StopAlarmWatch() {
    if (m_bAlarmBlink) KillTimer(m_pFrame->GetHWND(), TIMER_ALARM_BLINK);
    if (m_bAlarmWatch) KillTimer(m_pFrame->GetHWND(), TIMER_ALARM_WATCH);
    m_bAlarmBlink = m_bAlarmWatch = false;
    if (m_pAlarmIcon) m_pAlarmIcon->SetVisible(false);
}

void CMainAlarmSign::OnAlarmWatchTick() {
    if (!m_bAlarmWatch || !m_pFrame->DataCenter()) return;
    KillTimer(m_pFrame->GetHWND(), TIMER_ALARM_WATCH);
    // Alarms of an NVR no longer logged in (or of a device it no longer has) are dropped first.
    m_pFrame->DataCenter()->ClearAlarmItems();
    bool linkage = g_pNcGlobal && g_pNcGlobal->GetAlarmLinkage();
    if (m_pFrame->DataCenter()->HasAlarmItems() && linkage) {
        if (m_pAlarmIcon) {
            m_pAlarmIcon->SetVisible(true);
            if (CControlUI* p = m_pAlarmIcon->GetParent())
                if (CControlUI* gp = p->GetParent()) gp->SetVisible(true);
        }
        if (!m_bAlarmBlink && m_pAlarmIcon) {
            SetTimer(m_pFrame->GetHWND(), TIMER_ALARM_BLINK, 100, nullptr);
            m_bAlarmBlink = true;
        }
    } else {
        if (m_pAlarmIcon && m_pAlarmIcon->IsVisible()) {
            m_pAlarmIcon->SetVisible(false);
            if (CControlUI* p = m_pAlarmIcon->GetParent())
                if (CControlUI* gp = p->GetParent()) gp->SetVisible(false);
        }
        if (m_bAlarmBlink) {
            KillTimer(m_pFrame->GetHWND(), TIMER_ALARM_BLINK);
            m_bAlarmBlink = false;
        }
        m_bAlarmSound = false;
    }
    SetTimer(m_pFrame->GetHWND(), TIMER_ALARM_WATCH, 500, nullptr);
}

void CMainAlarmSign::OnAlarmBlinkTick() {
    if (!m_bAlarmBlink || !m_pAlarmIcon) return;
    if (++m_nAlarmFrame > 338) m_nAlarmFrame = 331;
    char fore[80];
    snprintf(fore, sizeof fore, "res='%d' restype='png' dest='5,5,31,31'", m_nAlarmFrame);
    m_pAlarmIcon->SetAttribute("foreimage", fore);
    const char* bk = m_nAlarmFrame % 2 == 0 ? "res='339' restype='png'" : "";
    m_pAlarmIcon->SetAttribute("bkimage", bk);
    m_pAlarmIcon->SetAttribute("normalimage", bk);
    m_pAlarmIcon->Invalidate();
}

void CMainAlarmSign::ShowAlarmInfoWnd() {
    CDialogBase::ShowOnce(m_pAlarmInfoWnd,
                          {m_pFrame->GetHWND(), "WndAlarmInfo", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, true},
                          [this] { return new CWndAlarmInfo(&m_pAlarmInfoWnd); });
}

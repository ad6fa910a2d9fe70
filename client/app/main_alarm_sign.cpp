// The alarm sign of the main window's caption: while the alarm watch runs, a look every half
// second shows the sign and blinks it (pictures 331 to 338 on 339) as long as the data centre
// lists alarms of logged-in NVRs and alarm linkage is on; a click on the shown sign opens the
// alarm list. Meanwhile the alarm sound loops (when its switch is on) and the live panes of
// alarmed devices blink red with the sign.
#include "client/app/main_alarm_sign.h"

#include <cstdio>
#include <string>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/uikit/alarm_info_wnd.h"
#include "compat/audio/play_sound.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/core/shared_records.h"

namespace {

constexpr UINT kAlarmSoundFlags = SND_ASYNC | SND_LOOP | SND_FILENAME;

// The program's folder, with its closing separator.
std::string ProgramFolder() {
    char exe[1024] = {};
    const DWORD n = GetModuleFileNameA(GetOwnModuleHandle(), exe, sizeof exe);
    const std::string path = n && n < sizeof exe ? std::string(exe, n) : std::string();
    return path.substr(0, path.find_last_of('/') + 1);
}

}  // namespace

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
    StopSound();
}

void CMainAlarmSign::StartSound() {
    if (m_bAlarmSound) return;
    // The profile's file when it is there, else the program's own.
    std::string file = g_pNcGlobal ? g_pNcGlobal->GetAlarmAudioFile() : std::string();
    if (file.empty() || GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        file = ProgramFolder() + "alarm.wav";
    m_bAlarmSound = sndPlaySoundA(file.c_str(), kAlarmSoundFlags) != FALSE;
    // Tried again on every look while the alarms last; said once.
    if (!m_bAlarmSound && !m_bSoundRefused) NcLogInfo("Alarm: the alarm sound %s cannot be played.\n", file.c_str());
    m_bSoundRefused = !m_bAlarmSound;
}

void CMainAlarmSign::StopSound() {
    if (m_bAlarmSound) sndPlaySoundA(nullptr, 0);
    m_bAlarmSound = m_bSoundRefused = false;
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
        if (g_pNcGlobal->GetAlarmLinkageAudio())
            StartSound();
        else
            StopSound();
    } else {
        if (m_pAlarmIcon && m_pAlarmIcon->IsVisible()) {
            m_pAlarmIcon->SetVisible(false);
            if (CControlUI* p = m_pAlarmIcon->GetParent())
                if (CControlUI* gp = p->GetParent()) gp->SetVisible(false);
        }
        if (m_bAlarmBlink) {
            KillTimer(m_pFrame->GetHWND(), TIMER_ALARM_BLINK);
            m_bAlarmBlink = false;
            MonitorWndsUpdatePaneBorders(m_pFrame->Registry(), false);
        }
        StopSound();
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
    // The live panes of alarmed devices blink in step with the sign.
    if (m_pFrame->DataCenter() && m_pFrame->DataCenter()->HasAlarmItems())
        MonitorWndsUpdatePaneBorders(m_pFrame->Registry(), m_nAlarmFrame % 2 == 0);
}

void CMainAlarmSign::ShowAlarmInfoWnd() {
    CDialogBase::ShowOnce(m_pAlarmInfoWnd,
                          {m_pFrame->GetHWND(), "WndAlarmInfo", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, true},
                          [this] { return new CWndAlarmInfo(&m_pAlarmInfoWnd); });
}

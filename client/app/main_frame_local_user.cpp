// The local user named in the profile taking over the main window at start-up, through the
// monitor windows' shared sequence.
#include "client/app/main_alarm_sign.h"
#include "client/app/main_frame.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_local_user.h"

bool CMainFrame::ApplyLocalUserLogin() {
    if (!::ApplyLocalUserLogin(m_pRegistry, ConnectEnv(m_pMainHooks.get()))) return false;
    m_pAlarmSign->StartAlarmWatch();
    return true;
}

#include "client/app/mgmt_wnds.h"

#include "client/monitor/monitor_tool_wnds.h"
#include "client/nvrmgmt/alarm/nvr_alarm_mgr_wnd.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/nvrmgmt/picture/nvr_pic_query_wnd.h"
#include "client/nvrmgmt/picture/nvr_pic_snapshot_wnd.h"

INcPictureWnd* CMonitorMgmtWnds::PicSnapShotWnd() {
    return dynamic_cast<CNVRPicSnapShotWnd*>(MonitorToolSlot(m_pOwner, EMonitorTool::PicSnapShot));
}

INcDiskWnd* CMonitorMgmtWnds::DiskManager() {
    return dynamic_cast<CNVRDiskManagerWnd*>(MonitorToolSlot(m_pOwner, EMonitorTool::DiskMgr));
}

INcPictureWnd* CMonitorMgmtWnds::DiskManagerWnd() {
    return dynamic_cast<CNVRDiskManagerWnd*>(MonitorToolSlot(m_pOwner, EMonitorTool::DiskMgr));
}

INcPictureWnd* CMonitorMgmtWnds::PicQueryWnd() {
    return dynamic_cast<CNVRPicSnapShotQueryWnd*>(MonitorToolSlot(m_pOwner, EMonitorTool::PicSnapShotQuery));
}

INcAlarmManagerWnd* CMonitorMgmtWnds::AlarmManager() {
    return dynamic_cast<CNVRAlarmManagerWnd*>(MonitorToolSlot(m_pOwner, EMonitorTool::AlarmMgr));
}

// The management windows of a monitor window's tool slots as the client core's NVR and
// picture handlers reach them: the disk manager, the alarm manager, the manual snapshot window
// and the picture query window, each while it is open.
#pragma once

#include "client/core/nclib_msg_handle.h"

class CMonitorWndBase;

class CMonitorMgmtWnds : public INcMgmtWnds {
public:
    explicit CMonitorMgmtWnds(CMonitorWndBase* owner) : m_pOwner(owner) {}
    INcDiskWnd* DiskManager() override;
    INcAlarmManagerWnd* AlarmManager() override;
    INcPictureWnd* PicSnapShotWnd() override;
    INcPictureWnd* PicQueryWnd() override;
    INcPictureWnd* DiskManagerWnd() override;

private:
    CMonitorWndBase* m_pOwner;
};

/*
 * Turns skin elements of class SnapShotPicCtrl into picture controls, and hands each FTP worker
 * message to the derived window's OnFtpReport before the base dialog gets the same message.
 */
#include "client/nvrmgmt/picture/nvr_pic_wnd.h"

#include <cstring>

#include "client/ftp/ftp_task.h"
#include "client/nvrmgmt/picture/snap_shot_pic_ctrl.h"

CControlUI* CNvrPicWnd::CreateControl(const char* pstrClass) {
    if (pstrClass && std::strcmp(pstrClass, "SnapShotPicCtrl") == 0) return new CNvrSnapShotPicCtrlUI;
    return CDialogBase::CreateControl(pstrClass);
}

LRESULT CNvrPicWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_NC_FTP_TASK) OnFtpReport(wParam, lParam);
    return CDialogBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

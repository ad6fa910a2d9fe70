// CNvrPicWnd: what the snapshot and picture query windows share as windows: the NVR they
// serve, the picture control their skins place, and the FTP worker's reports of their
// transfers, which reach them as message 8801.
#pragma once

#include <cstdint>

#include "client/core/nclib_msg_handle.h"
#include "client/uikit/dialog_base.h"

class CNvrPicWnd : public CDialogBase, public INcPictureWnd {
public:
    CControlUI* CreateControl(const char* pstrClass) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // INcPictureWnd: the window and its NVR as the client core's picture handler finds them.
    HWND Hwnd() override { return m_hWnd; }
    uint16_t InsId() override { return m_byNvrInsId; }

    // A report of the FTP worker on one of the window's transfers.
    virtual void OnFtpReport(WPARAM kind, LPARAM value) = 0;

    uint8_t m_byNvrInsId = 0;
};

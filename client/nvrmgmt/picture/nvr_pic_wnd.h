// CNvrPicWnd: what the snapshot and picture query windows share as windows: the NVR they
// serve, the picture control their skins place, and the FTP worker's reports of their
// transfers, which reach them as message 8801.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/core/nclib_msg_handle.h"
#include "client/uikit/dialog_base.h"

class CNCLibData;
class INVRDisp;
class IPicDisp;

// How a picture window reaches its NVR, part of what it asks of its opener; each NVR is
// looked up at every use.
struct TNvrPicReach {
    std::function<CNCLibData*(uint8_t insId)> lib;
    std::function<INVRDisp*(uint8_t insId)> nvrDisp;
    std::function<IPicDisp*(uint8_t insId)> picDisp;
    // The folder of temporary files (the snapshot's picture, the query's preview copies),
    // ending in a separator; when unset the window makes a private folder of its own and
    // removes it with what it holds when it goes.
    std::function<std::string()> tempFolder;  // no owner: empty, the window's own private folder is used
    // The FTP port used where the window names none (0: the FTP default).
    uint16_t wDefaultFtpPort = 0;
};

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

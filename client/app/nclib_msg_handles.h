// The thirteen handler objects of the client library's result messages, one per message
// range, and the table that maps a message to its handler. The handlers of the client core
// serve ten ranges; the log, client-view and front-end record ranges have no handler there,
// so their messages go to the window base.
#pragma once

#include <cstdint>

#include "client/core/nclib_msg_handle.h"
#include "client/core/nclib_msg_record.h"
#include "compat/win32/win32_types.h"

class CMainFrame;

// Hands every message of its range to the main window's window base.
class CNclibMsgWndBaseHandle : public CNclibMsgHandleBase {
public:
    explicit CNclibMsgWndBaseHandle(CMainFrame* frame);
    int Handle(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    CMainFrame* m_pFrame;
};

class CNclibMsgLogHandle : public CNclibMsgWndBaseHandle {
    using CNclibMsgWndBaseHandle::CNclibMsgWndBaseHandle;
};
class CNclibMsgNCViewHandle : public CNclibMsgWndBaseHandle {
    using CNclibMsgWndBaseHandle::CNclibMsgWndBaseHandle;
};
class CNclibMsgPUIRecordHandle : public CNclibMsgWndBaseHandle {
    using CNclibMsgWndBaseHandle::CNclibMsgWndBaseHandle;
};

// Handler slots in creation order.
enum ENclibHandler {
    NCH_AUDIO,
    NCH_BASE,
    NCH_CAMERA,
    NCH_DEVICE,
    NCH_LOG,
    NCH_NCVIEW,
    NCH_NVR,
    NCH_PICTURE,
    NCH_PUIRECORD,
    NCH_TV,
    NCH_USER,
    NCH_NVRRECORD,
    NCH_VIEW,
    NCH_COUNT
};

// The handler slot of a library message, or -1 when it lies in no range.
int NclibHandlerSlotOf(UINT uMsg);
// A record result that a page asked for itself goes to that page before the handler of its
// slot: the playback page's tab first, then the TV-wall page's play tasks (record range only).
// True when a page took it.
bool PagesTakeRecordResult(int slot, UINT uMsg, WPARAM wParam, LPARAM lParam);

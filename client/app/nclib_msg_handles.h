// The thirteen handler objects of the client library's result messages, one per message
// range, and the table that maps a message to its handler.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"

class CMainFrame;

// A handler holds the main window. Results it does not act on go to the window base, so
// the message result is what the window would answer without the handler.
class CNclibMsgHandleBase {
public:
    explicit CNclibMsgHandleBase(CMainFrame* frame) : m_pFrame(frame) {}
    virtual ~CNclibMsgHandleBase() = default;
    virtual LRESULT Handle(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

protected:
    CMainFrame* m_pFrame;
};

#define NCLIB_HANDLER(name)                                                       \
    class name : public CNclibMsgHandleBase {                                     \
    public:                                                                       \
        using CNclibMsgHandleBase::CNclibMsgHandleBase;                           \
    }
NCLIB_HANDLER(CNclibMsgAudioHandle);
NCLIB_HANDLER(CNclibMsgBaseHandle);
NCLIB_HANDLER(CNclibMsgCameraHandle);
NCLIB_HANDLER(CNclibMsgDeviceHandle);
NCLIB_HANDLER(CNclibMsgLogHandle);
NCLIB_HANDLER(CNclibMsgNCViewHandle);
NCLIB_HANDLER(CNclibMsgNVRHandle);
NCLIB_HANDLER(CNclibMsgPictureHandle);
NCLIB_HANDLER(CNclibMsgPUIRecordHandle);
NCLIB_HANDLER(CNclibMsgTVHandle);
NCLIB_HANDLER(CNclibMsgUserHandle);
NCLIB_HANDLER(CNclibMsgNVRRecordHandle);
NCLIB_HANDLER(CNclibMsgViewHandle);
#undef NCLIB_HANDLER

// Handler slots in creation order.
enum ENclibHandler {
    NCH_AUDIO, NCH_BASE, NCH_CAMERA, NCH_DEVICE, NCH_LOG, NCH_NCVIEW, NCH_NVR, NCH_PICTURE,
    NCH_PUIRECORD, NCH_TV, NCH_USER, NCH_NVRRECORD, NCH_VIEW, NCH_COUNT
};

// The handler slot of a library message, or -1 when it lies in no range.
int NclibHandlerSlotOf(UINT uMsg);

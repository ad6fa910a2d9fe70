// The result handlers of the main window: each takes one range of the client library's
// window messages (5001-7001) and turns them into updates of the windows. A handler reaches
// the windows only through the main window's operations below, so that it does nothing
// without a main window.
#pragma once

#include <cstdint>
#include <string>

#include "compat/win32/win32_types.h"

class CNcLocalDataCenter;

// A picture or disk window of the main window, as the picture handler uses it. A window is
// open when it exists and its handle is a live window; it shows one NVR instance.
class INcPictureWnd {
public:
    virtual ~INcPictureWnd() = default;
    virtual HWND Hwnd() = 0;
    virtual uint16_t InsId() = 0;
    virtual void ShowErrorTip(const std::string& text) = 0;
    virtual void SetWaiting(bool) {}
    virtual void OnSnapStarted() {}
    virtual void OnPicInfoAdded() {}
    virtual void SetLastSnapshot(const uint8_t*) {}
    virtual void RefreshResolutionLabel() {}
    virtual void MarkDone() {}
    virtual void SetFtpInfo(const uint8_t*) {}
    virtual void SetPicTags(LPARAM) {}
    virtual void OnQueryResult(LPARAM) {}
};

// What the handlers ask of the main window.
class INcMainFrame {
public:
    virtual ~INcMainFrame() = default;
    virtual CNcLocalDataCenter* DataCenter() = 0;
    virtual void ShowInfoTips(const std::string& text, bool show) = 0;
    virtual void OnTvWallSchemeSavedNty(LPARAM lParam) = 0;
    // The TV-wall body and the current TV-wall scheme (index -1 when none).
    virtual bool HasTvWallBody() = 0;
    virtual void TvWallOnSaveSchemeRes(WPARAM wParam, LPARAM lParam) = 0;
    virtual void TvWallOnLoginAuthorizedNty(WPARAM wParam, LPARAM lParam) = 0;
    virtual int CurrentTvWallScheme() = 0;
    virtual void OnTvWallSchemeStopNtf() = 0;
    virtual void OnTvWallSchemeLoadNtf() = 0;
    virtual void QueueEncListRefresh(UINT msg, WPARAM wParam) = 0;
    virtual void MonitorWndsOnUserInfoChanged(WPARAM wParam) = 0;
    // Device trees and lists of the monitor windows, the TV-wall tree, the tracking view,
    // the PTZ panel, the e-map and the camera plug-in.
    virtual void QueueDecListRefresh(WPARAM) {}
    enum ESortBy { SORT_BY_NAME, SORT_BY_ID, SORT_BY_DEVID };
    virtual void MonitorWndsSortEnc(ESortBy, uint16_t) {}
    virtual void RebuildTvWallNvrTree(uint16_t) {}
    virtual void RebuildNvrDevTree(uint16_t) {}
    virtual void RefreshTrackingIfCurrentNvr(uint16_t) {}
    virtual void PtzOnDevInfoChanged(LPARAM, WPARAM) {}
    virtual void MonitorWndsOnDevReplaced(WPARAM, LPARAM) {}
    virtual bool HasEMapTree() { return false; }
    virtual void EMapNotifyNvrChanged(uint16_t) {}
    virtual void EMapNotifyObservers(uint32_t, uint32_t) {}
    virtual void SendMsg2IpcCtrl(const char*, uint8_t, const uint8_t*, uint16_t) {}
    // The manual snapshot window, the picture query window and the two disk windows.
    virtual INcPictureWnd* PicSnapShotWnd() { return nullptr; }
    virtual INcPictureWnd* PicQueryWnd() { return nullptr; }
    virtual INcPictureWnd* DiskManagerWnd() { return nullptr; }
    virtual INcPictureWnd* DiskWnd2() { return nullptr; }
};

class CNclibMsgHandleBase {
public:
    explicit CNclibMsgHandleBase(INcMainFrame* frame) : m_pMainFrame(frame) {}
    virtual ~CNclibMsgHandleBase() = default;
    virtual int Handle(HWND, UINT, WPARAM, LPARAM) { return 0; }

protected:
    INcMainFrame* m_pMainFrame;
};

// Camera command replies (5650-5699).
class CNclibMsgCameraHandle : public CNclibMsgHandleBase {
public:
    using CNclibMsgHandleBase::CNclibMsgHandleBase;
    int Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int OnCamComRes(LPARAM code);
};

// TV-wall messages (5400-5449).
class CNclibMsgTVHandle : public CNclibMsgHandleBase {
public:
    using CNclibMsgHandleBase::CNclibMsgHandleBase;
    int Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// NVR user messages (5700-5749).
class CNclibMsgUserHandle : public CNclibMsgHandleBase {
public:
    using CNclibMsgHandleBase::CNclibMsgHandleBase;
    int Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnNvrLogoutNty(WPARAM wParam);
};

// Front-end device messages (5100-5149).
class CNclibMsgDeviceHandle : public CNclibMsgHandleBase {
public:
    using CNclibMsgHandleBase::CNclibMsgHandleBase;
    int Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// Picture messages (5800-5849).
class CNclibMsgPictureHandle : public CNclibMsgHandleBase {
public:
    using CNclibMsgHandleBase::CNclibMsgHandleBase;
    int Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// A language text with its "%s" and "%d" places filled in order; the text itself is never
// used as a printf format.
std::string NcFormatLangText(int number, std::initializer_list<std::string> values);

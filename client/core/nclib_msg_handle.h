// The result handlers of the main window: each takes one range of the client library's
// window messages (5001-7001) and turns them into updates of the windows. A handler reaches
// the windows only through the main window's operations below, so that it does nothing
// without a main window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "compat/win32/win32_types.h"
#include "client/core/nvr_asker.h"
#include "client/core/nc_emap_sink.h"
#include "client/core/nc_live_sink.h"
#include "client/core/nc_playback_sink.h"
#include "client/core/nc_sink_slot.h"
#include "client/core/nc_summary_sink.h"
#include "client/core/nc_tracking_sink.h"
#include "client/core/nc_tvwall_sink.h"
#include "client/uikit/lang_str.h"

class CNcLocalDataCenter;
class CNcNvrData;
class INcPlaybackTab;

// A picture or disk window of the main window, as the picture handler uses it. A window is
// open when it exists and its handle is a live window; it shows one NVR instance. The snapshot
// window takes the snapshot's replies, the query window the search results, the disk windows
// only the FTP information and its failures.
class INcPictureWnd {
public:
    virtual ~INcPictureWnd() = default;
    virtual HWND Hwnd() = 0;
    virtual uint16_t InsId() = 0;
    virtual void ShowErrorTip(const std::string& text) = 0;
    virtual void SetWaiting(bool) {}
    // The NVR took the snapshot request: its reply's record of the new picture.
    virtual void OnSnapStarted(const uint8_t*) {}
    virtual void OnPicInfoAdded() {}
    virtual void SetLastSnapshot(const uint8_t*) {}
    virtual void RefreshResolutionLabel() {}
    virtual void MarkDone() {}
    virtual void SetFtpInfo(const uint8_t*) {}
    virtual void SetPicTags(LPARAM) {}
    virtual void OnQueryResult(LPARAM) {}
};

// A live-view pane, as the live-view handler hands it its replies.
class INcLivePane {
public:
    virtual ~INcLivePane() = default;
    virtual int OnBeginViewRes(WPARAM wParam, LPARAM lParam) = 0;
    virtual int OnBeginViewNty(WPARAM wParam, const uint8_t* record) = 0;
    virtual int OnSwitchViewRes(LPARAM lParam, WPARAM wParam) = 0;
    virtual int OnSwitchViewNty(const uint8_t* record, WPARAM wParam) = 0;
    virtual int OnSensorDataNty(const uint8_t* record) = 0;
    // Whether the pane still has its view entry, and the window that hosts it.
    virtual bool HasViewEntry() = 0;
    virtual HWND HostWnd() = 0;
};

// A window that starts voice calls: a live-view play window or an e-map play window.
class INcCallWnd {
public:
    virtual ~INcCallWnd() = default;
    virtual void OnStartCallRes(WPARAM wParam, LPARAM lParam) = 0;
    virtual void OnStopCallRes(WPARAM wParam, LPARAM lParam, int endedByNvr) = 0;
    // The channel number the window shows (used in place of a record).
    virtual uint8_t ChannelNo() = 0;
};

// The disk manager window (and the second disk window) as the NVR settings handler uses it.
class INcDiskWnd {
public:
    virtual ~INcDiskWnd() = default;
    virtual HWND Hwnd() = 0;
    virtual uint16_t InsId() = 0;
    virtual void ReloadDiskTable(uint16_t, int) {}
    virtual void OnFormatPartitionResult(uint16_t, const std::string&, int, int) {}
    virtual void RefreshDisks() {}
    virtual void OnFormatResult(uint16_t, const std::string&, int, int) {}
    virtual void OnDiskTableRes(uint16_t, const std::string&, int, uint32_t) {}
    virtual void OnUnmountRes(uint16_t, const std::string&, int, int) {}
    virtual void OnSmartInfo(uint16_t, uint8_t, const uint8_t*, const uint8_t*, int) {}
    virtual void OnSmartInfoDetail(uint16_t, uint8_t, const uint8_t*, const uint8_t*, int) {}
    virtual void OnActiveWaitPartition(const std::string&, const uint8_t*) {}
    virtual void OnActiveWaitValue(const std::string&, uint8_t) {}
    virtual void OnModifyPartitionRes(WPARAM, uint32_t, uint32_t, const uint8_t*) {}
    virtual void OnRaidRecoverRes(WPARAM, LPARAM) {}
    virtual void SetPortalList(uint16_t, const uint8_t*, uint32_t) {}
    virtual void SetTargetList(uint16_t, const uint8_t*, uint32_t) {}
    virtual void RefreshIpSan() {}
    virtual void ShowIpSanTip(const std::string&) {}
    virtual void SetIpSanWaiting(bool) {}
    virtual void OnTargetLogon(WPARAM, LPARAM) {}
    virtual void OnPortalConnect(WPARAM, LPARAM) {}
};

// The alarm manager window: one NVR's current and history alarms.
class INcAlarmManagerWnd {
public:
    virtual ~INcAlarmManagerWnd() = default;
    virtual HWND Hwnd() = 0;
    virtual uint16_t InsId() = 0;
    virtual void SetCurrentAlarms(const uint8_t* aliases, uint32_t total, uint32_t n, const uint8_t* entries) = 0;
    virtual void SetHistoryAlarms(const uint8_t* aliases, uint32_t total, uint32_t n, const uint8_t* entries) = 0;
};

// The management windows the NVR and picture handlers feed, looked up where they are owned
// (null while a window is not open): the disk windows, the alarm window, the manual snapshot
// window and the picture query window.
class INcMgmtWnds {
public:
    virtual ~INcMgmtWnds() = default;
    virtual INcDiskWnd* DiskManager() { return nullptr; }
    // The second disk window, which takes the SMART replies and the FTP information while no
    // disk manager is open.
    // One disk manager is kept and no second disk window is opened.
    // no owner: default is the behaviour, null: no second disk window
    virtual INcDiskWnd* DiskDetailWnd() { return nullptr; }
    virtual INcAlarmManagerWnd* AlarmManager() { return nullptr; }
    virtual INcPictureWnd* PicSnapShotWnd() { return nullptr; }
    virtual INcPictureWnd* PicQueryWnd() { return nullptr; }
    virtual INcPictureWnd* DiskManagerWnd() { return nullptr; }
    // One disk manager is kept and no second disk window is opened.
    // no owner: default is the behaviour, null: no second disk window
    virtual INcPictureWnd* DiskWnd2() { return nullptr; }
};

// The slots each management window fills while it is open, and the windows as the handlers
// find them there.
struct TNcDiskPicturesTag;
struct TNcSnapShotTag;
struct TNcPicQueryTag;
using NcDiskManagerSlot = CNcSinkSlot<INcDiskWnd>;
using NcDiskPicturesSlot = CNcSinkSlot<INcPictureWnd, TNcDiskPicturesTag>;
using NcAlarmManagerSlot = CNcSinkSlot<INcAlarmManagerWnd>;
using NcSnapShotSlot = CNcSinkSlot<INcPictureWnd, TNcSnapShotTag>;
using NcPicQuerySlot = CNcSinkSlot<INcPictureWnd, TNcPicQueryTag>;

class CNcMgmtWndSlots : public INcMgmtWnds {
public:
    INcDiskWnd* DiskManager() override { return NcDiskManagerSlot::Get(); }
    INcPictureWnd* DiskManagerWnd() override { return NcDiskPicturesSlot::Get(); }
    INcAlarmManagerWnd* AlarmManager() override { return NcAlarmManagerSlot::Get(); }
    INcPictureWnd* PicSnapShotWnd() override { return NcSnapShotSlot::Get(); }
    INcPictureWnd* PicQueryWnd() override { return NcPicQuerySlot::Get(); }
};

// The pages the handlers feed, each registered by the page itself: the live page (panes, voice
// calls and broadcasts), the e-map, tracking, TV-wall, playback and synopsis pages; null while
// there is none.
using NcLiveSinkSlot = CNcSinkSlot<INcLiveSink>;
using NcEMapSinkSlot = CNcSinkSlot<INcEMapSink>;
using NcTrackingSinkSlot = CNcSinkSlot<INcTrackingSink>;
using NcTvWallSinkSlot = CNcSinkSlot<INcTvWallSink>;
using NcPlaybackSinkSlot = CNcSinkSlot<INcPlaybackSink>;
using NcSummarySinkSlot = CNcSinkSlot<INcSummarySink>;

// What the handlers ask of the main window.
class INcMainFrame {
public:
    virtual ~INcMainFrame() = default;
    virtual CNcLocalDataCenter* DataCenter() = 0;
    virtual void ShowInfoTips(const std::string& text, bool show) = 0;
    virtual void QueueEncListRefresh(UINT msg, WPARAM wParam) = 0;
    virtual void MonitorWndsOnUserInfoChanged(WPARAM wParam) = 0;
    // Device trees and lists of the monitor windows, the PTZ panel and the camera plug-in.
    virtual void QueueDecListRefresh(WPARAM) {}
    enum ESortBy { SORT_BY_NAME, SORT_BY_ID, SORT_BY_DEVID };
    virtual void MonitorWndsSortEnc(ESortBy, uint16_t) {}
    virtual void PtzOnDevInfoChanged(LPARAM, WPARAM) {}
    // The NVR's answer to a camera command (its error code, 0 or other values on success).
    virtual void PtzOnCamComResult(uint32_t) {}
    virtual void MonitorWndsOnDevReplaced(WPARAM, LPARAM) {}
    virtual void SendMsg2IpcCtrl(const char*, uint8_t, const uint8_t*, uint16_t) {}
    // The message box over the call-owner window (false when there is no call-owner window;
    // after the box the window held for the call gets the focus).
    virtual bool CallOwnerMessageBox(const std::string&) { return false; }
    // Login, synchronisation and connection loss of an NVR (the base handler).
    virtual HWND MainWnd() { return nullptr; }
    virtual CNcNvrData* FindNvrTreeItem(uint16_t) { return nullptr; }
    virtual void MonitorWndsSetNvrItemText(uint16_t, const std::string&) {}
    virtual void SetDefaultPwdCheckState(uint16_t, int) {}
    virtual void RemoveDefaultPwdCheck(uint16_t) {}
    virtual void UpdateDeskDownButton(uint16_t, bool) {}
    // The program's message box (style flags as MessageBox); overMain centres it in the main
    // window's rectangle, single shows nothing while another single box is up.
    virtual int NvrMessageBox(const std::string&, const std::string&, uint32_t, bool /*overMain*/, bool /*single*/) {
        return 0;
    }
    // The NVRs old enough to need a channel-right table (below version 5120) are refused at login.
    // no owner: default is the behaviour, null: no table kept and no logged-in NVR needs one
    virtual void* LibChnPriTable(uint16_t) { return nullptr; }
    virtual void MonitorWndsSortEncOnSync(ESortBy, uint16_t) {}
    virtual void MonitorWndsRebuildNvrTree(uint16_t) {}
    // The panes of every monitor window that show the NVR's cameras browse them again.
    virtual void MonitorWndsRebrowseNvrPanes(uint16_t) {}
    virtual void SyncNetPortConfig(uint16_t) {}
    // The face page takes the NVR whose lists are now complete as its current NVR.
    virtual void FaceSetCurrentNvr(uint16_t) {}
    // The two default-password dialogs; 2 when the user declined.
    virtual int RunDefaultPwdTips(uint16_t, const uint8_t*) { return 0; }
    virtual int RunDefaultPwdModify(uint16_t, const std::string&, const uint8_t*) { return 0; }
    virtual void CloseAutoCloseMsgBox(uint16_t) {}
    virtual void OnNvrDisconnect(uint16_t) {}
    virtual void OnNvrSleepNty(WPARAM) {}
    virtual void OnAlarmLinkageNty(WPARAM) {}
    // NVR settings: restore, reboot, upgrade and ping. Later runs the work after the delay
    // without blocking the UI thread.
    virtual void Later(int /*ms*/, std::function<void()> work) { work(); }
    virtual void OnDiskInfoRepeatNty(WPARAM) {}
    // The NVR's all-alarm notice (the library keeps the NVR's alarm block).
    virtual void OnAllAlarmNty(WPARAM, LPARAM) {}
    virtual void OnRestoreNty(WPARAM) {}
    virtual void OnNvrRebootNty(WPARAM) {}
    virtual void PingNvr(uint16_t) {}
    virtual void MonitorWndsToggleNvrConnection(uint16_t) {}
    // The record-mode marks of the monitor windows' device trees (lParam: device in the low,
    // channel in the high 16 bits).
    virtual void MonitorWndsUpdateRecMode(LPARAM, WPARAM) {}
};

class CNclibMsgHandleBase {
public:
    explicit CNclibMsgHandleBase(INcMainFrame* frame, INcMgmtWnds* wnds = nullptr)
        : m_pMainFrame(frame), m_pMgmtWnds(wnds ? wnds : &m_noWnds) {}
    virtual ~CNclibMsgHandleBase() = default;
    CNclibMsgHandleBase(const CNclibMsgHandleBase&) = delete;
    CNclibMsgHandleBase& operator=(const CNclibMsgHandleBase&) = delete;
    virtual int Handle(HWND, UINT, WPARAM, LPARAM) { return 0; }

protected:
    INcMainFrame* m_pMainFrame;
    // The management windows the handler feeds (none open when it was given none).
    INcMgmtWnds* m_pMgmtWnds;

private:
    INcMgmtWnds m_noWnds;
};

// Login results, synchronisation state, connection loss, sleep and alarm linkage (5050-5099).
class CNclibMsgBaseHandle : public CNclibMsgHandleBase {
public:
    using CNclibMsgHandleBase::CNclibMsgHandleBase;
    int Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnLoginRes(WPARAM wParam, LPARAM lParam);
    void OnSyncDataState(WPARAM wParam, LPARAM lParam);
    void OnDiscOspNty(WPARAM wParam);

private:
    void LoginFailed(CNcNvrData* nvr, uint16_t ins, bool resetState);
    // The reads of a finished sync that wait for the NVR run away from the window thread, one
    // NVR's in turn, so that one left unanswered holds neither the windows nor the panes'
    // starts queued behind it.
    void AskAway(uint16_t ins, std::function<void()> read);
    std::map<uint16_t, std::unique_ptr<CNvrAsker>> m_mAskers;
};

// NVR settings messages (5150-5299): disks, IP SAN, alarms, restore, reboot, upgrade, ping.
class CNclibMsgNVRHandle : public CNclibMsgHandleBase {
public:
    using CNclibMsgHandleBase::CNclibMsgHandleBase;
    int Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    int RefreshDiskWnd(uint16_t ins);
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

// Voice call and broadcast messages (5350-5399).
class CNclibMsgAudioHandle : public CNclibMsgHandleBase {
public:
    using CNclibMsgHandleBase::CNclibMsgHandleBase;
    int Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnCallStatusNty(WPARAM wParam, const uint8_t* record);
    void OnBroadcastExNty(WPARAM wParam, const uint8_t* record);
};

// Live-view messages (5300-5349).
class CNclibMsgViewHandle : public CNclibMsgHandleBase {
public:
    using CNclibMsgHandleBase::CNclibMsgHandleBase;
    int Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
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

// A language text, by its number kept as TextNo(N), with its "%s" and "%d" places filled in
// order; the text itself is never used as a printf format.
std::string NcFormatLangText(CTextNo text, std::initializer_list<std::string> values);

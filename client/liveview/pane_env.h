// What a live-view pane needs of the world around it: the NVR's data cache and its video
// dispatcher, the data centre's view table and rights, the profile, and its play window.
// The pane speaks only to these two interfaces, so the browse road runs the same against
// the real client library and in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/core/nc_data.h"
#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/uikit/lang_str.h"
#include "client/liveview/pane_digital_zoom.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/msg/disp_records.h"

class CMonitorLoaclRecoder;

// A recorder state handed from the recorder's thread to the UI thread; it names its pane by
// the global pane number, so that a record arriving after the pane's window closed finds
// no pane instead of a freed one.
struct TPaneRecorderState {
    uint16_t wReason = 0;
    uint32_t dwRecorderId = 0;
    uint32_t dwState = 0;
    int nPane = -1;
};

// The SOCKS5 relay of an NVR connection, as the receive set-up needs it.
struct TPaneSocksRelay {
    bool bUsed = false;
    uint32_t dwProxyIp = 0;        // network order
    uint16_t wVideoRelayPort = 0;  // relay port recorded for the video RTCP port
    uint16_t wAudioRelayPort = 0;  // relay port recorded for the audio RTCP port
};

class IPaneEnv {
public:
    virtual ~IPaneEnv() = default;

    // Main window and data centre present.
    virtual bool HasMainWindow() const = 0;
    // NVR object of the instance exists.
    virtual bool NvrExists(uint16_t ins) const = 0;
    virtual int ConnectState(uint16_t ins) const = 0;  // 4: logged in and synchronised
    virtual uint16_t NvrVersion(uint16_t ins) const = 0;
    virtual uint16_t NvrLocalId(uint16_t ins) const = 0;
    virtual bool IsTypeCode20Or33(uint16_t ins) const = 0;
    virtual bool IsP2PConnected(uint16_t ins) const = 0;
    virtual bool IsDvsOnline(uint16_t ins, uint8_t dev) const = 0;
    // Live-view right: right 271 of the local table for old NVRs, right 2 of the NVR's own;
    // with `tell` a missing right is told to the operator.
    virtual bool CheckChnRight(uint16_t ins, uint8_t dev, uint8_t chn, bool oldNvr, bool tell) = 0;

    virtual int SetPaneViewInfo(const TPaneViewInfo& entry, bool force) = 0;
    virtual bool GetPaneViewInfo(TPaneViewInfo* entry, bool* useMinor) = 0;
    virtual std::string ChnDisplayName(uint16_t ins, uint8_t dev, uint8_t chn) const = 0;
    // The channel's name alone, without its number ("" when the cache lacks the channel).
    virtual std::string ChnName(uint16_t ins, uint8_t dev, uint8_t chn) const = 0;
    virtual std::string LangText(CTextNo text) const = 0;
    // The text of an NVR result code in the user's language.
    virtual std::string ErrorText(uint32_t code) const = 0;

    virtual bool MemoryOk() = 0;
    virtual uint32_t TickCount() = 0;
    virtual bool AudioClosed() const = 0;  // "AUDIO" / "IsClose"
    virtual uint16_t MediaPortBase() const = 0;
    // 1 free, 0 in use, -1 no socket could be made to check.
    virtual int ProbeVideoPort(uint16_t port) = 0;
    // Appends to the delayed-browse queue of the monitor window showing the pane; false
    // when no monitor window shows it.
    virtual bool QueueDelayedBrowse(int pane, uint16_t ins, uint8_t dev, uint8_t chn, bool major,
                                    bool changeAlways) = 0;

    virtual bool GetEncChnInfo(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t out[16]) const = 0;
    virtual bool GetPortEntry(uint16_t ins, int wndId, TDevChnNo* out) const = 0;
    virtual bool GetDvsBaseInfo(uint16_t ins, uint8_t dev, TDevChnNo* chnBase) const = 0;
    virtual uint32_t NvrAddress(uint16_t ins) const = 0;                  // network order
    virtual uint32_t DeviceAddress(uint16_t ins, uint8_t dev) const = 0;  // network order
    virtual bool GetConPortBase(uint16_t ins, uint16_t* base) = 0;
    virtual TPaneSocksRelay Socks5(uint16_t ins, int wndId) const = 0;

    virtual void TryNat(uint16_t ins, uint16_t port) = 0;
    virtual int StartMonitor(uint16_t ins, const TBrowseParam& param) = 0;  // 0 sent
    virtual int StopMonitor(uint16_t ins, const TBrowseParam& param) = 0;
    virtual int SendKeyFrameCmd(uint16_t ins, const TDevChnNo& chn) = 0;
    // Message 6127 to the window that shows the pane.
    virtual void PostPaneRefresh(int pane) = 0;
    // The NVR connection's P2P stream proxy: a stream of a device delivered to a local port,
    // and its end (video true: the video entry, false: the audio entry). False without a proxy.
    virtual bool P2PAddStream(uint16_t ins, uint16_t stream, uint8_t dev, uint16_t port, bool audio) {
        (void)ins, (void)stream, (void)dev, (void)port, (void)audio;
        return false;
    }
    virtual bool P2PDelStream(uint16_t ins, uint16_t stream, uint8_t dev, bool video) {
        (void)ins, (void)stream, (void)dev, (void)video;
        return false;
    }

    // The NVR's name in the address book, and whether its library instance has a data cache.
    virtual std::string NvrName(uint16_t ins) const {
        (void)ins;
        return std::string();
    }
    virtual bool HasDataCache(uint16_t ins) const { return NvrExists(ins); }
    // The NVR's display margins from its data cache; false without one.
    virtual bool GetShowMargins(uint16_t ins, TShowMargins* out) const {
        (void)ins;
        (void)out;
        return false;
    }

    // The lost-frame watch: the device's bit of the NVR's view flags is cleared; whether the NVR
    // lowers frame rates (high nibble of the last byte of its base system parameters); the
    // request that lowers the frame rate of a channel (8-byte channel address).
    virtual void ClearViewFlag(uint16_t ins, uint8_t dev) {
        (void)ins;
        (void)dev;
    }
    virtual bool NvrReducesVideoRate(uint16_t ins) {
        (void)ins;
        return false;
    }
    virtual int ReduceVideoRate(uint16_t ins, const TNcChnEntry& chn) {
        (void)ins;
        (void)chn;
        return -1;
    }

    // A switch of the profile's section "Set" ("StreamSelect", "AutoDbClickSwitch", "BrowsePage").
    virtual int ProfileSetInt(const char* key) const = 0;
    virtual int SwitchMonitor(uint16_t ins, const TBrowseParam& param) = 0;  // 0 sent
    // Whether the device offers a minor stream; its name for the log.
    virtual bool DvsHasMinorStream(uint16_t ins, uint8_t dev, std::string* name) const = 0;
    // The device is in the NVR's device list (online or not).
    virtual bool DvsInList(uint16_t ins, uint8_t dev) const = 0;
    // The library instance of the NVR with this local id, -1 when there is none.
    virtual int NvrInsOfLocalId(uint16_t localId) const = 0;

    // Poll cycles of the channel roll and the data centre's roll state.
    virtual bool SchemeRollFlag() const = 0;
    virtual const TCycleInfo* GetCycle(uint8_t id) = 0;
    virtual uint8_t PaneCycle(int pane) const = 0;
    virtual void SetPaneCycle(int pane, uint8_t id) = 0;
    virtual void SaveCycleState() = 0;
    // Message box over all NVRs, title text 168; the yes/no question (title "NVR").
    virtual void ShowMessage(CTextNo text) = 0;
    virtual bool AskYesNo(CTextNo text) = 0;

    // Drops: the channels (instance << 16 | device << 8 | channel) under the NVR item of the
    // window showing the pane, the members (local id << 16 | device << 8 | channel) of a
    // channel group of the current user, the largest standard layout the window's range
    // holds for a count, and the live scheme style of that window.
    virtual std::vector<uint32_t> NvrTreeChannels(int pane, uintptr_t nvr) = 0;
    virtual std::vector<uint32_t> GroupChannels(int32_t groupId) = 0;
    virtual int FitPaneCountToLayout(int pane, int count, int* variant) = 0;
    virtual void SetSchemeStyle(int pane, int count, int variant) = 0;
    virtual void StartDelayBrowseTimer(int pane) = 0;

    // Local recording: recording panes over all monitor windows, the record folder
    // (registry "NCRecPath"), creating it, its free megabytes, and posting a recorder
    // state record to the main window (message 6064).
    virtual int LocalRecordCount() const = 0;
    virtual std::string RecordFolder() const = 0;
    virtual bool CreateDirs(const std::string& folder) = 0;
    virtual uint64_t FreeMegabytes(const std::string& folder) const = 0;
    virtual void PostRecorderState(const TPaneRecorderState& state) = 0;
    // The client's picture folder (snapshots).
    virtual std::string PictureFolder() const { return std::string(); }
};

// The pane's native play window as the browse road drives it.
class IPanePlayWnd {
public:
    virtual ~IPanePlayWnd() = default;
    virtual int Index() const = 0;
    virtual bool HasDecoder() const = 0;
    // 1 created, -1 video only, 0 failed.
    virtual int CreateDecoder() = 0;
    virtual void ReleaseDecoder() = 0;
    virtual void SetDecodeAllFrames() = 0;
    virtual void SetStreamStopped(bool stopped) = 0;
    // 1 set, -1 set with a warning, 0 failed.
    virtual int SetNetParam(const TMediaRcvAddr& addr) = 0;
    // The NVR's display margins for the decoder (the digital zoom widens them).
    virtual void SetShowMargins(const TShowMargins& m) { (void)m; }
    // The environment-sensor lines drawn over the video while the sensor overlay is on.
    virtual void SetSensorOverlay(bool on) { (void)on; }
    virtual bool SensorOverlayOn() const { return false; }
    virtual void SetSensorText(const std::vector<std::string>& lines) { (void)lines; }
    virtual void SetAudioVideo(bool both) = 0;
    virtual void SetAudioMute(bool mute) = 0;
    virtual void SetAudioVolume(int volume) = 0;
    virtual bool StartPlay() = 0;
    virtual void StopPlay() = 0;
    virtual bool IsPlaying() const = 0;
    virtual void ClearWindow() = 0;
    virtual void EndVoiceCall(uint16_t ins) = 0;
    virtual void SetTarget(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t minor) = 0;
    virtual void Repaint() = 0;
    virtual void SetPane(void* pane) = 0;

    // Shows the window inside `rc` (coordinates of the monitor window) by its display mode,
    // or hides it (null); `fourPanes`: the body lays out exactly four panes.
    virtual void Place(const RECT* rc, bool fourPanes = false) = 0;
    virtual void LeavePtzAndZoom() = 0;
    // Forwarding of the received packets to a local recorder port (loopback).
    virtual bool IsTransferring() const = 0;
    virtual bool StartTransfer(uint16_t port) = 0;
    virtual void StopTransfer() = 0;
    virtual bool DecoderSize(uint32_t* width, uint32_t* height) const = 0;
    virtual void SetRecordMark(bool on) = 0;
    // Message 6067 to itself: a frame-rate reduction is due (pending only while playing).
    virtual void ReductionDue() {}
    // The recorder the play window owns for local recording.
    virtual CMonitorLoaclRecoder* Recorder() = 0;

    // What the pane's tool buttons drive. Mouse mode: 0 none, 1 digital zoom, 2 mouse PTZ.
    virtual void SetMouseMode(int mode) { (void)mode; }
    virtual int MouseMode() const { return 0; }
    // Digital zoom: dragging pans the picture (true) or a drawn rectangle zooms (false).
    virtual void SetZoomDrag(bool drag) { (void)drag; }
    virtual bool ZoomDragOn() const { return false; }
    // The decoder's audio volume 0..255 (255 without a decoder).
    virtual int AudioVolume() const { return 255; }
    // Sharpen and D1 frames of the decoder together; true when the decoder took them.
    virtual bool SetSharpen(bool on) {
        (void)on;
        return false;
    }
    virtual bool IsSharpened() const { return false; }
    virtual bool SetIntelligentCallBack(bool on) {
        (void)on;
        return false;
    }
    virtual bool IntelligentCallBackOn() const { return false; }
    virtual bool IsMuted() const { return false; }
    virtual void Snapshot(const std::string& folder, const std::string& chnName) { (void)folder, (void)chnName; }
    // A voice call of this window is sending.
    virtual bool IsCalling() const { return false; }
    // The call button: a call of a window that does not call is requested, a running one
    // stopped. The call is cleared without a stop request by `DropVoiceCall`.
    virtual void RequestVoiceCall() {}
    virtual int StopVoiceCall(uint16_t ins) {
        (void)ins;
        return 0;
    }
    virtual int DropVoiceCall(uint16_t ins) {
        (void)ins;
        return 0;
    }
    // The call-volume window over the pane while the call sends; taken away again.
    virtual void ShowCallVolume() {}
    virtual void HideCallVolume() {}
};

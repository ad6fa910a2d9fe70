// What a live-view pane needs of the world around it: the NVR's data cache and its video
// dispatcher, the data centre's view table and rights, the profile, and its play window.
// The pane speaks only to these two interfaces, so the browse road runs the same against
// the real client library and in tests.
#pragma once

#include <cstdint>
#include <string>

#include "client/core/nc_data.h"
#include "client/core/nc_vxv_decoder_adapter.h"
#include "nvrlink/core/dev_records.h"

// The SOCKS5 relay of an NVR connection, as the receive set-up needs it.
struct TPaneSocksRelay {
    bool bUsed = false;
    uint32_t dwProxyIp = 0;          // network order
    uint16_t wVideoRelayPort = 0;    // relay port recorded for the video RTCP port
    uint16_t wAudioRelayPort = 0;    // relay port recorded for the audio RTCP port
};

class IPaneEnv {
public:
    virtual ~IPaneEnv() = default;

    // Main window and data centre present.
    virtual bool HasMainWindow() const = 0;
    // NVR object of the instance exists.
    virtual bool NvrExists(uint16_t ins) const = 0;
    virtual int ConnectState(uint16_t ins) const = 0;       // 4: logged in and synchronised
    virtual uint16_t NvrVersion(uint16_t ins) const = 0;
    virtual uint16_t NvrLocalId(uint16_t ins) const = 0;
    virtual bool IsTypeCode20Or33(uint16_t ins) const = 0;
    virtual bool IsP2PConnected(uint16_t ins) const = 0;
    virtual bool IsDvsOnline(uint16_t ins, uint8_t dev) const = 0;
    // Live-view right: right 271 of the local table for old NVRs, right 2 of the NVR's own.
    virtual bool CheckChnRight(uint16_t ins, uint8_t dev, uint8_t chn, bool oldNvr) = 0;

    virtual int SetPaneViewInfo(const TPaneViewInfo& entry, bool force) = 0;
    virtual bool GetPaneViewInfo(TPaneViewInfo* entry, bool* useMinor) = 0;
    virtual std::string ChnDisplayName(uint16_t ins, uint8_t dev, uint8_t chn) const = 0;
    virtual std::string LangText(uint32_t number) const = 0;
    // The text of an NVR result code in the user's language.
    virtual std::string ErrorText(uint32_t code) const = 0;

    virtual bool MemoryOk() = 0;
    virtual uint32_t TickCount() = 0;
    virtual bool AudioClosed() const = 0;                   // "AUDIO" / "IsClose"
    virtual uint16_t MediaPortBase() const = 0;
    // 1 free, 0 in use, -1 no socket could be made to check.
    virtual int ProbeVideoPort(uint16_t port) = 0;
    // Appends to the delayed-browse queue of the monitor window showing the pane; false
    // when no monitor window shows it.
    virtual bool QueueDelayedBrowse(int pane, uint16_t ins, uint8_t dev, uint8_t chn, bool major, bool changeAlways) = 0;

    virtual bool GetEncChnInfo(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t out[16]) const = 0;
    virtual bool GetPortEntry(uint16_t ins, int wndId, TDevChnNo* out) const = 0;
    virtual bool GetDvsBaseInfo(uint16_t ins, uint8_t dev, TDevChnNo* chnBase) const = 0;
    virtual uint32_t NvrAddress(uint16_t ins) const = 0;                       // network order
    virtual uint32_t DeviceAddress(uint16_t ins, uint8_t dev) const = 0;       // network order
    virtual bool GetConPortBase(uint16_t ins, uint16_t* base) = 0;
    virtual TPaneSocksRelay Socks5(uint16_t ins, int wndId) const = 0;

    virtual void TryNat(uint16_t ins, uint16_t port) = 0;
    virtual int StartMonitor(uint16_t ins, const TBrowseParam& param) = 0;     // 0 sent
    virtual int StopMonitor(uint16_t ins, const TBrowseParam& param) = 0;
    virtual int SendKeyFrameCmd(uint16_t ins, const TDevChnNo& chn) = 0;
    // Message 6127 to the window that shows the pane.
    virtual void PostPaneRefresh(int pane) = 0;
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
};

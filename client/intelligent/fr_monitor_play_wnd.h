// The play window of the face page's monitor area: the live stream of one camera as view 99,
// its start and stop requests and the NVR's view notifications.
#pragma once

#include <cstdint>
#include <functional>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/uikit/wnd_base.h"

// The back ports of a monitored stream.
struct TFRBackPorts {
    uint16_t video = 0;
    uint16_t audio = 0;
};
// Transfer kinds of the begin-view notification.
constexpr uint8_t kFRStreamForwarded = 1;
constexpr uint8_t kFRStreamDirect = 2;
// Video and audio back ports for an NVR version, its retransmission base (versions from 7680),
// the device, the channel and the transfer kind; 0 for a kind that has none.
TFRBackPorts FRBackPorts(uint32_t version, uint16_t base, uint16_t dev, uint16_t chn, uint8_t kind);

// What the receive record of an accepted stream is made of (addresses in network order).
struct TFRRcvInput {
    uint16_t firstPort = 0;  // the notification's first local receive port
    uint8_t mode = 0;        // stream mode 0..3
    uint8_t kind = 0;        // transfer kind
    uint32_t nvrIp = 0;
    uint32_t cameraIp = 0;  // the camera's address, 0 when its cache entry was not read
    TFRBackPorts back;
    // The connection's relay: its switch (1 when media go through it), its address and the
    // view's four relay ports.
    uint32_t relaySwitch = 0;
    uint32_t relayIp = 0;
    uint16_t relayPorts[4] = {};
};
// The receive record of view 99: local ports from the first port, the back addresses of the
// transfer kind (the audio one goes to the NVR), the relay when it is switched on, and the
// sender the datagrams are taken from (the relay, the camera of a direct stream, else the NVR).
TMediaRcvAddr FRRcvAddr(const TFRRcvInput& in);

// What the play window asks of the NVR and the decoder.
struct TFRPlayEnv {
    // The window exists: the NVR side keeps its handle and makes its decoder.
    std::function<void(HWND wnd)> attach;
    std::function<bool(int ins)> nvrExists;
    // The live-view request and its stop for a camera; the dispatcher's result.
    std::function<int(int ins, int dev)> startStream;
    std::function<int(int ins, int dev)> stopStream;
    // Ends the window's registration with the instance's live-view dispatcher.
    std::function<void(int ins)> unregister;
    // Receive addresses, decoder start and key frame for an accepted stream.
    std::function<bool(int ins, const uint8_t* notification)> startDecode;
    std::function<void()> stopDecode;
};

class CFRMonitorPlayWnd : public CWndBase {
public:
    static constexpr int16_t kView = 99;
    explicit CFRMonitorPlayWnd(TFRPlayEnv env) : m_env(std::move(env)) {}
    const char* GetWindowClassName() const override { return "FRMonitorPlayWnd"; }
    LPCSTR GetSkinFile() override { return "FRMonitorPlayWnd.xml"; }
    void Notify(TNotifyUI&) override {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Plays a camera; nothing when it plays that one already, a stop first for another.
    void StartMonitor(int ins, int dev);
    void StopMonitor();
    void MarkIdle();
    // Stops the decoder and empties the picture (the NVR is gone).
    void ClearPicture();

    bool m_bPlaying = false;
    int m_nIns = 255;
    int m_nDev = 255;

private:
    TFRPlayEnv m_env;
};

// Receive ports of a pane and the addresses the NVR or device sends its stream from.
#pragma once

#include <cstdint>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/liveview/pane_env.h"

// The pane's video receive port: media port base + 4 x window id (16-bit).
inline uint16_t PaneVideoPort(uint16_t base, int wndId) { return (uint16_t)(base + 4 * wndId); }

struct TPaneBackPorts {
    uint16_t wVideo = 0;
    uint16_t wAudio = 0;
};

// The first of the 8 loopback ports a pane forwards its stream to for local recording:
// media port base + 512 + 8 x (window id - 3).
uint16_t LocalRecordPort(uint16_t mediaPortBase, int wndId);

// Ports a stream is sent from: transfer mode 1 through the NVR (by version, `conBase` the
// NVR's connection port base for versions from 7680 on), 2 directly from the device.
// `dev` is the source device id, `stream` the stream index.
TPaneBackPorts PaneBackPorts(uint8_t traMode, uint16_t version, uint16_t conBase, uint8_t dev, uint8_t stream);

struct TPaneRcvInput {
    uint16_t wDstPort = 0;  // the pane's video receive port
    uint8_t byTraMode = 0;
    uint32_t dwBackIp = 0;  // NVR (mode 1) or device (mode 2) address, network order
    uint32_t dwNvrIp = 0;   // the NVR's address, network order
    TPaneBackPorts tBack;
    TPaneSocksRelay tSocks;
};

// The receive record of a pane. The stream is accepted only from where it comes: the SOCKS5
// relay when one is used, the device when it sends directly (mode 2), else the NVR.
TMediaRcvAddr PaneRcvAddr(const TPaneRcvInput& in);

// A UDP probe of the port on every local address: 1 free, 0 in use, -1 no socket.
int ProbeUdpPort(uint16_t port);

// What the device configuration dialog and its pages ask of the data centre, filled by the
// opener: the NVR's parameter requests, its cache of channels and devices, and the texts of
// its result codes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compat/win32/win32_types.h"

class CAnimateHorUI;
struct TBrowseParam;
struct TDvsCfgRelay;

// One entry of the channel selector.
struct TDvsCfgChannel {
    uint32_t tag = 0;  // NVR instance << 16 | channel << 8 | device
    std::string label;
};

// What the pages read of the device record and its cache entry.
struct TDvsCfgDevice {
    std::string typeText;
    std::string name;
    bool online = false;
    uint8_t extCap[32] = {};  // the extended capabilities of the device's cache entry
    // The counts of the device record: video and audio encoders and decoders, serial ports,
    // alarm inputs and outputs, video inputs.
    uint8_t cap[8] = {};
    uint8_t secondStream = 0;  // 1: the device has a second stream
};

// The bit rate an encoder channel of the NVR is recorded with.
struct TDvsCfgChnRate {
    uint8_t dev = 0, chn = 0;
    uint16_t kbps = 0;
};

struct TDvsCfgEnv {
    // The NVR is there and connected.
    std::function<bool(uint8_t ins)> nvrReady;
    std::function<uint32_t(uint8_t ins)> nvrVersion;
    // The NVR's type code from its login; -1 when unknown.
    std::function<int32_t(uint8_t ins)> nvrTypeCode;
    // The NVR's channel class: the highest channel number its kind has (4, 9, 16, 64, ...).
    std::function<int(uint8_t ins)> nvrChannelClass;
    // The bit rates the NVR's encoder channel records carry, in the cache's order.
    std::function<std::vector<TDvsCfgChnRate>(uint8_t ins)> chnBitRates;
    // A block read into the buffer; 0 when read.
    std::function<int(uint8_t ins, const uint8_t addr[8], uint8_t type, void* buf, uint32_t size)> getConfig;
    // A caption bitmap packet posted to the device at the channel address; 0 when posted.
    std::function<int(uint8_t ins, const uint8_t addr[8], const uint8_t* packet)> sendBmpOsd;
    // A configuration block of the NVR itself read into the buffer; 0 when read.
    std::function<int(uint8_t ins, uint32_t type, void* buf, uint32_t size)> systemParam;
    // A whole write body sent, waiting for the answer; 0 when accepted.
    std::function<int(uint8_t ins, const uint8_t* body, uint32_t len)> sendConfig;
    // The online channels the login user may configure, in channel order.
    std::function<std::vector<TDvsCfgChannel>(uint8_t ins)> channels;
    std::function<bool(uint8_t ins, uint8_t dev, TDvsCfgDevice* out)> device;
    std::function<std::string(uint32_t code)> errorText;
    // A Yes or No question over the dialog; true for Yes. Unset: the client's message box.
    std::function<bool(const std::string& text, const std::string& caption)> ask;
    // A notice over the dialog, closed by the operator. Unset: the client's message box.
    // no owner: empty, each page shows the client's message box over the dialog
    std::function<void(const std::string& text, const std::string& caption)> tell;
    std::function<void()> closed;

    // The main video page's image values of a device, handed to the PTZ panel's image
    // settings when the main window's focus pane plays that device. Unset: nothing.
    std::function<void(uint8_t ins, uint8_t dev, const uint8_t* encBlock)> focusImage;
    // The firmware of the main window's focus pane's device restores its own picture defaults.
    // Unset: it does not, and the page applies the defaults itself.
    std::function<bool()> focusFirmwareNew;

    // The live preview of the video pages.
    // The window takes (on) or no longer takes the NVR's live-view replies.
    std::function<void(uint8_t ins, HWND wnd, bool on)> registerWnd;
    // The NVR's link is too slow for video. Unset: the data centre keeps no such report of an
    // NVR, so the preview is always asked for and a slow link shows as a stream that stalls.
    std::function<bool(uint8_t ins)> lowBandwidth;
    // The first 16 bytes of the channel record of the device's channel; false when none.
    std::function<bool(uint8_t ins, uint8_t dev, uint8_t chn, uint8_t out[16])> encChnInfo;
    // The NVR's whole record of a channel (68 bytes, its name at byte 26); false without one.
    std::function<bool(uint8_t ins, uint8_t dev, uint8_t chn, uint8_t out[68])> chnRecord;
    // Renames a channel at the NVR: the 8-byte channel address, the name and its length;
    // 0 on success.
    std::function<int(uint8_t ins, const uint8_t addr[8], const char* name, uint32_t len)> renameChn;
    // The 16-byte address of one of the client's monitor destinations; false when none.
    std::function<bool(uint8_t ins, uint32_t index, uint8_t out[16])> monitorDst;
    // The device's number and kind (the first 4 bytes of a channel address); false when unknown.
    std::function<bool(uint8_t ins, uint8_t dev, uint8_t out[4])> devNo;
    // The NVR opens its NAT mappings towards the port.
    std::function<void(uint8_t ins, uint16_t port)> tryNat;
    // Live-view start and stop requests; 0 when sent, the answers come as window messages.
    std::function<int(uint8_t ins, const TBrowseParam& req)> startMonitor;
    std::function<int(uint8_t ins, const TBrowseParam& req)> stopMonitor;
    // The addresses streams come from (network order): the NVR's media address and the device's.
    std::function<uint32_t(uint8_t ins)> nvrMediaIp;
    std::function<uint32_t(uint8_t ins, uint8_t dev)> deviceIp;
    // The third of the NVR's connection ports, the base of its relayed streams; false when unknown.
    std::function<bool(uint8_t ins, uint16_t* port)> relayPortBase;
    // The SOCKS5 relay of the NVR connection the streams to a monitor destination pass
    // through; false when the connection uses none.
    std::function<bool(uint8_t ins, uint32_t dst, TDvsCfgRelay* out)> socksRelay;
};

// The relay address and the relay ports of a destination's video and audio (network order).
struct TDvsCfgRelay {
    uint32_t dwProxyIp = 0;
    uint16_t wVideoPort = 0;
    uint16_t wAudioPort = 0;
};

// The dialog's balloons, through which every page reports.
struct TDvsCfgTips {
    CAnimateHorUI* error = nullptr;
    CAnimateHorUI* success = nullptr;
};

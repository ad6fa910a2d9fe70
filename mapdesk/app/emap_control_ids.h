// What the viewer knows of the browser control it hosts: its class, its interfaces and the
// numbers of the methods it calls and the events it hears.
#pragma once

#include "compat/com/dispatch.h"

namespace mapdesk {

// {23C9A443-6735-4326-A53C-35C0C0D8059C}
constexpr CLSID kNvrOcxClsid = {0x23C9A443, 0x6735, 0x4326, {0xA5, 0x3C, 0x35, 0xC0, 0xC0, 0xD8, 0x05, 0x9C}};
// {51CF0EB3-CCDC-4A16-9E8F-FC80F43618F2}, the methods
constexpr IID kDispNvrOcx = {0x51CF0EB3, 0xCCDC, 0x4A16, {0x9E, 0x8F, 0xFC, 0x80, 0xF4, 0x36, 0x18, 0xF2}};
// {2B495096-10DA-480A-9650-D4FF24953137}, the events
constexpr IID kDispNvrOcxEvents = {0x2B495096, 0x10DA, 0x480A, {0x96, 0x50, 0xD4, 0xFF, 0x24, 0x95, 0x31, 0x37}};

enum EOcxMethod : DISPID {
    kOcxSetStyle = 1,
    kOcxLogin = 3,
    kOcxLogout = 4,
    kOcxGetAllDevice = 5,
    kOcxStartPreview = 6,
    kOcxGetDvsGpsCapability = 16,
    kOcxGetDvsGpsParams = 17,
};

// The methods the poll calls on threads of its own: those the control takes from any thread
// (its device list and GPS table, which ask its SDK only). The poll calls no other.
constexpr DISPID kPollMethods[] = {kOcxGetAllDevice, kOcxGetDvsGpsCapability};

enum EOcxEvent : DISPID {
    kOcxOnAlarm = 1,
    kOcxOnDisconnect = 2,
    kOcxOnPlaybackProgress = 3,
    kOcxOnDownloadProgress = 4,
    kOcxOnGpsInfo = 5,
};

}  // namespace mapdesk

// The control's identity, its dispatch and event numbers and the window messages between
// its parts.
#pragma once

#include "compat/com/com_base.h"

namespace webctl {

// {23C9A443-6735-4326-A53C-35C0C0D8059C}, "WEBCTL.WebctlCtrl.1"
constexpr CLSID kWebctlClsid = {0x23C9A443, 0x6735, 0x4326, {0xA5, 0x3C, 0x35, 0xC0, 0xC0, 0xD8, 0x05, 0x9C}};
constexpr char kWebctlProgId[] = "WEBCTL.WebctlCtrl.1";
// {51CF0EB3-CCDC-4A16-9E8F-FC80F43618F2}
constexpr IID kDispWebctl = {0x51CF0EB3, 0xCCDC, 0x4A16, {0x9E, 0x8F, 0xFC, 0x80, 0xF4, 0x36, 0x18, 0xF2}};
// {2B495096-10DA-480A-9650-D4FF24953137}
constexpr IID kDispWebctlEvents = {0x2B495096, 0x10DA, 0x480A, {0x96, 0x50, 0xD4, 0xFF, 0x24, 0x95, 0x31, 0x37}};
// {E72AD8CA-A1BE-46FF-818E-571ACFC69CDC}, "WEBCTL.WebctlPropPage.1"
constexpr CLSID kWebctlPropPageClsid = {0xE72AD8CA, 0xA1BE, 0x46FF, {0x81, 0x8E, 0x57, 0x1A, 0xCF, 0xC6, 0x9C, 0xDC}};
constexpr char kWebctlPropPageProgId[] = "WEBCTL.WebctlPropPage.1";

// Methods of the dispatch interface.
enum EWebctlDispId : int {
    DISPID_NVR_SETSTYLE = 1,
    DISPID_NVR_FULLSCREEN,
    DISPID_NVR_LOGIN,
    DISPID_NVR_LOGOUT,
    DISPID_NVR_GETALLDEVICE,
    DISPID_NVR_STARTPREVIEW,
    DISPID_NVR_STOPPLAY,
    DISPID_NVR_SNAPSHOT,
    DISPID_NVR_QUERYRECORD,
    DISPID_NVR_STARTPLAYBACK,
    DISPID_NVR_PLAYBACKCONTROL,
    DISPID_NVR_STARTLOCALRECORD,
    DISPID_NVR_STOPLOCALRECORD,
    DISPID_NVR_STARTDOWNLOADRECORD,
    DISPID_NVR_STOPDOWNLOADRECORD,
    DISPID_NVR_GETDVSGPSCAPABILITY,
    DISPID_NVR_GETDVSGPSPARAMS,
    DISPID_NVR_PTZCONTROL
};

// Events.
enum EWebctlEventId : int {
    DISPID_NVR_ONALARMNTY = 1,
    DISPID_NVR_ONDISCONNECTNTY,
    DISPID_NVR_ONPLAYBACKPROGRESSNTY,
    DISPID_NVR_ONDOWNLOADPROGRESSNTY,
    DISPID_NVR_ONGPSINFONTY
};

// Messages posted to the control's window: from the video windows and from the SDK's threads.
constexpr unsigned WM_MONITOR_SELECT = 1025;
constexpr unsigned WM_MONITOR_ZOOM = 1026;
constexpr unsigned WM_MONITOR_FULLSCREEN = 1027;
constexpr unsigned WM_WEBCTL_DISCONNECT = 1028;
constexpr unsigned WM_WEBCTL_ALARM = 1029;
constexpr unsigned WM_WEBCTL_PLAYBACK_PROGRESS = 1030;
constexpr unsigned WM_WEBCTL_DOWNLOAD = 1031;
constexpr unsigned WM_WEBCTL_GPS = 1032;

// The "none" value of window identifiers (decoder, stream, playback).
constexpr int kNoId = 65535;

// Result codes of the methods besides the SDK's.
constexpr int kRetNotJson = -1;
constexpr int kRetMissingKey = -2;

}  // namespace webctl

#include "webctl/webctl_typelib.h"

#include "webctl/webctl_ids.h"

namespace webctl {
namespace {

using corvane::com::TTypeDesc;
using corvane::com::TTypeLibrary;
using corvane::com::TTypeMember;

const TTypeLibrary* Build() {
    const std::vector<VARTYPE> text{VT_BSTR}, number{VT_I4};
    TTypeDesc methods{kDispWebctl, "_DWebctl", "Dispatch interface for Webctl Control", TKIND_DISPATCH, {}, {}};
    methods.members = {
        {DISPID_NVR_SETSTYLE, "NVR_SetStyle", VT_EMPTY, text},
        {DISPID_NVR_FULLSCREEN, "NVR_FullScreen", VT_EMPTY, number},
        {DISPID_NVR_LOGIN, "NVR_Login", VT_BSTR, text},
        {DISPID_NVR_LOGOUT, "NVR_Logout", VT_BSTR, number},
        {DISPID_NVR_GETALLDEVICE, "NVR_GetAllDevice", VT_BSTR, number},
        {DISPID_NVR_STARTPREVIEW, "NVR_StartPreview", VT_BSTR, text},
        {DISPID_NVR_STOPPLAY, "NVR_StopPlay", VT_BSTR, number},
        {DISPID_NVR_SNAPSHOT, "NVR_Snapshot", VT_BSTR, text},
        {DISPID_NVR_QUERYRECORD, "NVR_QueryRecord", VT_BSTR, text},
        {DISPID_NVR_STARTPLAYBACK, "NVR_StartPlayback", VT_BSTR, text},
        {DISPID_NVR_PLAYBACKCONTROL, "NVR_PlaybackControl", VT_BSTR, text},
        {DISPID_NVR_STARTLOCALRECORD, "NVR_StartLocalRecord", VT_BSTR, text},
        {DISPID_NVR_STOPLOCALRECORD, "NVR_StopLocalRecord", VT_BSTR, number},
        {DISPID_NVR_STARTDOWNLOADRECORD, "NVR_StartDownloadRecord", VT_BSTR, text},
        {DISPID_NVR_STOPDOWNLOADRECORD, "NVR_StopDownloadRecord", VT_BSTR, number},
        {DISPID_NVR_GETDVSGPSCAPABILITY, "NVR_GetDvsGpsCapability", VT_BSTR, number},
        {DISPID_NVR_GETDVSGPSPARAMS, "NVR_GetDvsGpsParams", VT_BSTR, text},
        {DISPID_NVR_PTZCONTROL, "NVR_PtzControl", VT_BSTR, text},
    };
    TTypeDesc events{kDispWebctlEvents, "_DWebctlEvents", "Event interface for Webctl Control", TKIND_DISPATCH, {}, {}};
    events.members = {
        {DISPID_NVR_ONALARMNTY, "NVR_OnAlarmNty", VT_EMPTY, text},
        {DISPID_NVR_ONDISCONNECTNTY, "NVR_OnDisconnectNty", VT_EMPTY, number},
        {DISPID_NVR_ONPLAYBACKPROGRESSNTY, "NVR_OnPlaybackProgressNty", VT_EMPTY, text},
        {DISPID_NVR_ONDOWNLOADPROGRESSNTY, "NVR_OnDownloadProgressNty", VT_EMPTY, text},
        {DISPID_NVR_ONGPSINFONTY, "NVR_OnGpsInfoNty", VT_EMPTY, text},
    };
    TTypeDesc control{kWebctlClsid, "Webctl", "Webctl Control", TKIND_COCLASS, {}, {}};
    control.impl = {{kDispWebctl, IMPLTYPEFLAG_FDEFAULT},
                    {kDispWebctlEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
    return new TTypeLibrary{
        kWebctlTypeLib, kWebctlTypeLibMajor, kWebctlTypeLibMinor, "WebctlLib", {methods, events, control}};
}

}  // namespace

const TTypeLibrary& WebctlTypeLibrary() {
    static const TTypeLibrary* lib = Build();  // lives as long as the library
    return *lib;
}

}  // namespace webctl

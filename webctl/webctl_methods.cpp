// The control's methods: JSON texts in, SDK calls, JSON texts out.
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "sdk/recsdk.h"
#include "webctl/webctl_ctrl.h"
#include "webctl/webctl_ids.h"
#include "webctl/webctl_log.h"
#include "webctl/webctl_notify.h"

namespace webctl {
namespace {

using namespace NORV_RECSDK;
using corvane::com::CVariant;

constexpr int kMaxDevices = 128;
constexpr size_t kUserBytes = 32;
constexpr size_t kPasswordBytes = 31;  // the record's field keeps its terminator
constexpr size_t kDeviceNameBytes = 127;
constexpr int kDefaultPtzStep = 2;

BSTR Ret(int code) { return ResultBstr(RetCode(code)); }

bool ReadTime(const CWebctlParam& p, const char* key, TSDK_NVRTime* t) {
    std::string text;
    return p.Text(key, &text, kParamBytes) && ParseTimeText(text, t);
}

std::string TimeText(const TSDK_NVRTime& t) {
    return Format("%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.byMonth, t.byDay, t.byHour, t.byMinute, t.bySecond);
}

Json::Value GpsObject(const TSDK_DevGpsParams& g) {
    Json::Value o;
    const TSDK_DevGpsInfo& i = g.devGpsInfo;
    o["eGpsDvsType"] = Json::UInt(g.eGpsDvsType);
    o["byId"] = Json::UInt(g.byId);
    Json::Value& d = o["devGpsInfo"];
    d["dwTime"] = Json::UInt(i.dwTime);
    d["byAvailability"] = Json::UInt(i.byAvailability);
    d["chNSIndicator"] = Json::UInt(static_cast<uint8_t>(i.chNSIndicator));
    d["byLatitudeHigh"] = Json::UInt(i.byLatitudeHigh);
    d["dwLatitudeLow"] = Json::UInt(i.dwLatitudeLow);
    d["chEWIndicator"] = Json::UInt(static_cast<uint8_t>(i.chEWIndicator));
    d["byLongitudeHigh"] = Json::UInt(i.byLongitudeHigh);
    d["dwLongitudeLow"] = Json::UInt(i.dwLongitudeLow);
    d["wSpeed"] = Json::UInt(i.wSpeed);
    d["wSpeedLow"] = Json::UInt(i.wSpeedLow);
    d["wDirectionHigh"] = Json::UInt(i.wDirectionHigh);
    d["wDirectionLow"] = Json::UInt(i.wDirectionLow);
    d["dwAltitudeHigh"] = Json::UInt(i.dwAltitudeHigh);
    d["byAltitudeLow"] = Json::UInt(i.byAltitudeLow);
    d["bySatelliteNum"] = Json::UInt(i.bySatelliteNum);
    return o;
}

// A dispatch member taking one text or one long and answering a text (or nothing).
using TextMethod = BSTR (CWebctlCtrl::*)(const OLECHAR*);
using LongMethod = BSTR (CWebctlCtrl::*)(LONG);

}  // namespace

void CWebctlCtrl::AddMembers() {
    // The result text goes to the caller's VARIANT, or is freed when the caller wants none.
    auto answer = [](BSTR out, VARIANT* r) {
        if (!r) {
            SysFreeString(out);
            return S_OK;
        }
        r->vt = VT_BSTR;
        r->bstrVal = out;
        return S_OK;
    };
    auto text = [this, answer](const char* name, int id, TextMethod m) {
        m_table.Add(
            {name, id, DISPATCH_METHOD, {VT_BSTR}, [this, m, answer](const std::vector<CVariant>& a, VARIANT* r) {
                 return answer((this->*m)(a[0].bstrVal), r);
             }});
    };
    auto number = [this, answer](const char* name, int id, LongMethod m) {
        m_table.Add({name, id, DISPATCH_METHOD, {VT_I4}, [this, m, answer](const std::vector<CVariant>& a, VARIANT* r) {
                         return answer((this->*m)(a[0].lVal), r);
                     }});
    };
    m_table.Add({"NVR_SetStyle",
                 DISPID_NVR_SETSTYLE,
                 DISPATCH_METHOD,
                 {VT_BSTR},
                 [this](const std::vector<CVariant>& a, VARIANT*) {
                     NVR_SetStyle(a[0].bstrVal);
                     return S_OK;
                 }});
    m_table.Add({"NVR_FullScreen",
                 DISPID_NVR_FULLSCREEN,
                 DISPATCH_METHOD,
                 {VT_I4},
                 [this](const std::vector<CVariant>& a, VARIANT*) {
                     NVR_FullScreen(a[0].lVal);
                     return S_OK;
                 }});
    text("NVR_Login", DISPID_NVR_LOGIN, &CWebctlCtrl::NVR_Login);
    number("NVR_Logout", DISPID_NVR_LOGOUT, &CWebctlCtrl::NVR_Logout);
    number("NVR_GetAllDevice", DISPID_NVR_GETALLDEVICE, &CWebctlCtrl::NVR_GetAllDevice);
    text("NVR_StartPreview", DISPID_NVR_STARTPREVIEW, &CWebctlCtrl::NVR_StartPreview);
    number("NVR_StopPlay", DISPID_NVR_STOPPLAY, &CWebctlCtrl::NVR_StopPlay);
    text("NVR_Snapshot", DISPID_NVR_SNAPSHOT, &CWebctlCtrl::NVR_Snapshot);
    text("NVR_QueryRecord", DISPID_NVR_QUERYRECORD, &CWebctlCtrl::NVR_QueryRecord);
    text("NVR_StartPlayback", DISPID_NVR_STARTPLAYBACK, &CWebctlCtrl::NVR_StartPlayback);
    text("NVR_PlaybackControl", DISPID_NVR_PLAYBACKCONTROL, &CWebctlCtrl::NVR_PlaybackControl);
    text("NVR_StartLocalRecord", DISPID_NVR_STARTLOCALRECORD, &CWebctlCtrl::NVR_StartLocalRecord);
    number("NVR_StopLocalRecord", DISPID_NVR_STOPLOCALRECORD, &CWebctlCtrl::NVR_StopLocalRecord);
    text("NVR_StartDownloadRecord", DISPID_NVR_STARTDOWNLOADRECORD, &CWebctlCtrl::NVR_StartDownloadRecord);
    number("NVR_StopDownloadRecord", DISPID_NVR_STOPDOWNLOADRECORD, &CWebctlCtrl::NVR_StopDownloadRecord);
    number("NVR_GetDvsGpsCapability", DISPID_NVR_GETDVSGPSCAPABILITY, &CWebctlCtrl::NVR_GetDvsGpsCapability);
    text("NVR_GetDvsGpsParams", DISPID_NVR_GETDVSGPSPARAMS, &CWebctlCtrl::NVR_GetDvsGpsParams);
    text("NVR_PtzControl", DISPID_NVR_PTZCONTROL, &CWebctlCtrl::NVR_PtzControl);
}

void CWebctlCtrl::NVR_SetStyle(const OLECHAR* param) {
    CWebctlParam p;
    int rows = 0, cols = 0;
    if (!p.Parse(param) || !p.Int("row", &rows) || !p.Int("col", &cols)) return;
    // A grid needs a row and a column; bigger than 8 x 8 is no grid a window can show.
    if (rows < 1 || cols < 1 || rows > 8 || cols > 8) return;
    Layout(rows, cols);
}

void CWebctlCtrl::NVR_FullScreen(LONG full) {
    // A call for the state the control already has changes nothing.
    if ((full != 0) == m_bFullScreen || !m_hWnd) return;
    if (full) {
        SetFocus(m_hWnd);
        m_pNormalParent = GetParent(m_hWnd);
        GetClientRect(m_hWnd, &m_rcNormal);
        POINT origin{0, 0};
        ClientToScreen(m_hWnd, &origin);
        if (m_pNormalParent) ScreenToClient(m_pNormalParent, &origin);
        OffsetRect(&m_rcNormal, origin.x, origin.y);
        m_bFullScreen = true;
        SetParent(m_hWnd, GetDesktopWindow());
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                     SWP_SHOWWINDOW);
    } else {
        SetParent(m_hWnd, m_pNormalParent);
        m_bFullScreen = false;
        MoveWindow(m_hWnd, m_rcNormal.left, m_rcNormal.top, m_rcNormal.right - m_rcNormal.left,
                   m_rcNormal.bottom - m_rcNormal.top, TRUE);
    }
}

BSTR CWebctlCtrl::NVR_Login(const OLECHAR* param) {
    CWebctlParam p;
    if (!p.Parse(param)) return Ret(kRetNotJson);
    std::string ip, user, password;
    int port = 0;
    if (!p.Text("nvrip", &ip, kParamBytes) || !p.Int("port", &port) || !p.Text("username", &user, kUserBytes) ||
        !p.Text("password", &password, kPasswordBytes))
        return Ret(kRetMissingKey);
    in_addr addr{};
    if (inet_pton(AF_INET, ip.c_str(), &addr) != 1 || port < 1 || port > 65535) return Ret(kRetMissingKey);
    TSDK_NVRLogin login;
    login.dwIp = addr.s_addr;
    login.wPort = static_cast<uint16_t>(port);
    memcpy(login.achUserName, user.data(), user.size());
    memcpy(login.achPassword, password.data(), password.size());
    const int id = NET_NVR_LoginSync(login.SerializeParam());
    if (id == -1) return Ret(NET_NVR_SDKGetLastError());
    {
        std::lock_guard<std::mutex> g(m_csNvrIds);
        if (std::find(m_vecNvrIds.begin(), m_vecNvrIds.end(), id) == m_vecNvrIds.end()) m_vecNvrIds.push_back(id);
    }
    return ResultBstr(Format("{\"retcode\":%d,\"nvrid\":%d}", 0, id));
}

BSTR CWebctlCtrl::NVR_Logout(LONG nvrId) {
    const int rc = NET_NVR_Logout(nvrId);
    if (rc == 0) {
        std::lock_guard<std::mutex> g(m_csNvrIds);
        m_vecNvrIds.erase(std::remove(m_vecNvrIds.begin(), m_vecNvrIds.end(), nvrId), m_vecNvrIds.end());
    }
    return Ret(rc);
}

BSTR CWebctlCtrl::NVR_GetAllDevice(LONG nvrId) {
    std::vector<TSDK_NVRDevice> devices(kMaxDevices);
    int32_t count = kMaxDevices;
    const int rc = NET_NVR_GetAllDevice(nvrId, devices.data(), &count);
    if (rc != 0) return Ret(rc);
    std::string out = "{\"retcode\":0,\"AllDev\":[";
    for (int i = 0; i < count && i < kMaxDevices; i++) {
        const TSDK_NVRDeviceSearch& d = devices[static_cast<size_t>(i)].tSearch;
        const std::string name(d.achDevName, strnlen(d.achDevName, std::min(sizeof d.achDevName, kDeviceNameBytes)));
        const uint32_t ip = d.dwDevIp;
        if (i) out += ",";
        out += Format("{\"devID\":%d,\"devName\":\"%s\",\"devIP\":\"%d.%d.%d.%d\",\"devOnline\":%d}", d.byDevId,
                      JsonEscape(name).c_str(), ip & 0xFF, (ip >> 8) & 0xFF, (ip >> 16) & 0xFF, (ip >> 24) & 0xFF,
                      static_cast<int>(devices[static_cast<size_t>(i)].dwOnline));
    }
    return ResultBstr(out + "]}");
}

BSTR CWebctlCtrl::NVR_StartPreview(const OLECHAR* param) {
    CWebctlParam p;
    if (!p.Parse(param)) return Ret(kRetNotJson);
    int nvr = 0, dvs = 0, video = 0, audio = 0, main = 0;
    if (!p.Int("nNvrID", &nvr) || !p.Int("nDvsID", &dvs) || !p.Int("bVideo", &video) || !p.Int("bAudio", &audio) ||
        !p.Int("bMainStream", &main))
        return Ret(kRetMissingKey);
    WriteLog("NVR_StartPreview nNvrID=%d  nDvsID=%d  bVideo=%d  bAudio=%d\n", nvr, dvs, video, audio);
    std::string title;
    const bool hasTitle = p.Text("title", &title, kParamBytes);
    CMonitorWnd* w = Choose(p);
    if (!w) return Ret(kRetMissingKey);
    return Ret(w->StartPreview(nvr, dvs, video != 0, audio != 0, main != 0, hasTitle ? &title : nullptr));
}

BSTR CWebctlCtrl::NVR_StopPlay(LONG wndId) {
    WriteLog("NVR_StopPlay\n");
    CMonitorWnd* w = Choose(wndId);
    return Ret(w ? w->StopPlay() : 0);
}

BSTR CWebctlCtrl::NVR_Snapshot(const OLECHAR* param) {
    CWebctlParam p;
    if (!p.Parse(param)) return Ret(kRetNotJson);
    std::string path;
    if (!p.Text("filepath", &path, kParamBytes)) return Ret(kRetMissingKey);
    CMonitorWnd* w = Choose(p);
    return Ret(w ? w->Snapshot(path) : 0);
}

BSTR CWebctlCtrl::NVR_QueryRecord(const OLECHAR* param) {
    CWebctlParam p;
    if (!p.Parse(param)) return Ret(kRetNotJson);
    int nvr = 0, dvs = 0;
    TSDK_NvrRecordQuery q;
    if (!p.Int("nNvrID", &nvr) || !p.Int("nDvsID", &dvs) || !ReadTime(p, "starttime", &q.tStartTime) ||
        !ReadTime(p, "endtime", &q.tEndTime))
        return Ret(kRetMissingKey);
    const int rc = NET_NVR_QueryRecordSync(nvr, dvs, q.SerializeParam());
    if (rc != 0) return Ret(rc);
    const int count = NET_NVR_GetRecordItemCount(nvr);
    std::string out = "{\"retcode\":0,\"AllRecord\":[";
    for (int i = 0; i < count; i++) {
        TSDK_NVRRecordItemInfo item;
        if (NET_NVR_GetRecordItem(nvr, i, &item) != 0) continue;
        if (out.back() == '}') out += ",";
        out += Format("{\"nDvsID\":%d,", item.byDvsId);
        out += "\"starttime\":\"" + TimeText(item.tStartTime) + "\",";
        out += "\"endtime\":\"" + TimeText(item.tEndTime) + "\",";
        out += Format("\"nSize\":%.2f}", item.dwSize / 1024.0);
    }
    return ResultBstr(out + "]}");
}

BSTR CWebctlCtrl::NVR_StartPlayback(const OLECHAR* param) {
    CWebctlParam p;
    if (!p.Parse(param)) return Ret(kRetNotJson);
    int nvr = 0, dvs = 0;
    std::string start, end, title;
    TSDK_NVRTime check;
    if (!p.Int("nNvrID", &nvr) || !p.Int("nDvsID", &dvs) || !p.Text("starttime", &start, kParamBytes) ||
        !p.Text("endtime", &end, kParamBytes) || !ReadTime(p, "starttime", &check) || !ReadTime(p, "endtime", &check))
        return Ret(kRetMissingKey);
    const bool hasTitle = p.Text("title", &title, kParamBytes);
    CMonitorWnd* w = Choose(p);
    if (!w) return Ret(kRetMissingKey);
    return Ret(w->StartPlayback(nvr, dvs, start, end, hasTitle ? &title : nullptr));
}

BSTR CWebctlCtrl::NVR_PlaybackControl(const OLECHAR* param) {
    CWebctlParam p;
    if (!p.Parse(param)) return Ret(kRetNotJson);
    int cmd = 0, value = 0;
    if (!p.Int("cmd", &cmd) || !p.Int("param", &value)) return Ret(kRetMissingKey);
    CMonitorWnd* w = Choose(p);
    return Ret(w ? w->PlaybackControl(cmd, value) : 0);
}

BSTR CWebctlCtrl::NVR_StartLocalRecord(const OLECHAR* param) {
    CWebctlParam p;
    if (!p.Parse(param)) return Ret(kRetNotJson);
    std::string folder, name;
    if (!p.Text("filepath", &folder, kParamBytes) || !p.Text("filename", &name, kParamBytes))
        return Ret(kRetMissingKey);
    CMonitorWnd* w = Choose(p);
    return Ret(w ? w->StartLocalRecord(folder, name) : 0);
}

BSTR CWebctlCtrl::NVR_StopLocalRecord(LONG wndId) {
    CMonitorWnd* w = Choose(wndId);
    return Ret(w ? w->StopLocalRecord() : 0);
}

BSTR CWebctlCtrl::NVR_StartDownloadRecord(const OLECHAR* param) {
    CWebctlParam p;
    if (!p.Parse(param)) return Ret(kRetNotJson);
    int nvr = 0, dvs = 0;
    std::string file;
    TSDK_NvrRecordQuery q;
    if (!p.Int("nNvrID", &nvr) || !p.Int("nDvsID", &dvs) || !ReadTime(p, "starttime", &q.tStartTime) ||
        !ReadTime(p, "endtime", &q.tEndTime) || !p.Text("filepath", &file, kParamBytes))
        return Ret(kRetMissingKey);
    // A page names only files inside the user's media folders.
    if (!IsAllowedMediaPath(file)) return Ret(kRetMissingKey);
    // The download runs on; a range without records, like every later failure, is reported by
    // the progress event.
    return Ret(NET_NVR_DownloadRecord(nvr, dvs, q.SerializeParam(), file.c_str(), &SdkMsgCallback, 0));
}

BSTR CWebctlCtrl::NVR_StopDownloadRecord(LONG nvrId) { return Ret(NET_NVR_StopDownloadRecord(nvrId)); }

BSTR CWebctlCtrl::NVR_GetDvsGpsCapability(LONG nvrId) {
    TSDK_DevGPSCapability cap;  // zeroed by its constructor
    const int rc = NET_NVR_GetGPSCapality(nvrId, &cap);
    Json::Value o;
    o["retCode"] = rc;
    if (rc == 0) {
        o["allDevGps"] = Json::Value(Json::arrayValue);
        for (uint8_t b : cap.abyCapability) o["allDevGps"].append(Json::UInt(b));
    }
    return ResultBstr(WriteCompact(o));
}

BSTR CWebctlCtrl::NVR_GetDvsGpsParams(const OLECHAR* param) {
    // This parameter has no length bound, and a missing key reads as 0 (the SDK then
    // answers for NvrID 0); a key that is there must be a whole number.
    CWebctlParam p;
    if (!p.Parse(param, 0)) return nullptr;
    int nvr = 0, dev = 0;
    Json::Value o;
    if ((p.Has("nNvrID") && !p.Int("nNvrID", &nvr)) || (p.Has("nDevID") && !p.Int("nDevID", &dev))) {
        o["retCode"] = kRetMissingKey;
        return ResultBstr(WriteCompact(o));
    }
    TSDK_DevGpsParams g;  // zeroed by its constructor
    const int rc = NET_NVR_GetGPSParams(nvr, dev, &g);
    if (rc == 0) {
        o = GpsObject(g);
        o["nNvrID"] = nvr;
    }
    o["retCode"] = rc;
    return ResultBstr(WriteCompact(o));
}

BSTR CWebctlCtrl::NVR_PtzControl(const OLECHAR* param) {
    CWebctlParam p;
    if (!p.Parse(param)) return Ret(kRetNotJson);
    int nvr = 0, cmd = 0, step = kDefaultPtzStep, preset = 0;
    if (!p.Int("nNvrID", &nvr) || !p.Int("cmd", &cmd)) return Ret(kRetMissingKey);
    p.Int("step", &step);
    TSDK_DevicePtzParam ptz;
    ptz.byStep = static_cast<uint8_t>(step);
    if (p.Int("preset", &preset)) ptz.byPreset = static_cast<uint8_t>(preset);
    CMonitorWnd* w = Choose(p);
    const int dvs = w ? w->DvsId() : 0;
    return Ret(NET_NVR_DevicePtzControl(nvr, dvs, cmd, ptz.SerializeParam()));
}

void CWebctlCtrl::OnGps(int nvrId, void* record) {
    std::unique_ptr<TSDK_DevGpsParams> g(static_cast<TSDK_DevGpsParams*>(record));
    if (!g) return;
    Json::Value o = GpsObject(*g);
    o["nNvrID"] = nvrId;
    BSTR text = ResultBstr(WriteCompact(o));
    if (!text) return;
    CVariant v;
    v.vt = VT_BSTR;
    v.bstrVal = text;
    m_events.Fire(DISPID_NVR_ONGPSINFONTY, {v});
}

}  // namespace webctl

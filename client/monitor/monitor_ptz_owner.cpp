/*
 * Answers the PTZ panel's and the command sender's questions from the monitor window, the data
 * centre and the NVR dispatchers. Most calls start at the window's services and go down a chain of
 * lookups (centre, NVR, library data or dispatcher); a missing link ends in a neutral answer such
 * as false, an empty text or -1. Reads and writes of device configuration take the NVR's turn
 * first, so they don't overlap on one NVR. The two read functions handed out by NvrReads use no
 * member, which lets them run without the window. CamCtrl sends the commands and can register the
 * window for the results.
 */
#include "client/monitor/monitor_ptz_owner.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/core/nvr_asker.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/pane_browse_info.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_wnd_base.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_app.h"

namespace {

// Profile section in which ProfileInt and SetProfileInt keep the panel's settings; both must use
// the same one or a saved value is not found again.
constexpr const char* kSetSection = "Set";
constexpr uint16_t kPtzRightOld = 272;
constexpr uint16_t kPtzRight = 1;
constexpr uint32_t kMustBeOnline = 1;
constexpr int kPtzCaption = 41007;
// Own result for "there was nothing to ask", kept apart from the dispatcher's codes: SetDvsParam
// logs it but opens no error box for it.
constexpr int kNoDispatcher = -1;
// The limit itself still belongs to the lower kind: 128 is addressed like 1, and 129 is the first
// high device.
constexpr uint8_t kHighDevice = 128;
constexpr uint8_t kNoChannel = 255;
// Device information byte 143, bit 5: the device keeps cruise paths.
constexpr size_t kCruiseByte = 143;
constexpr uint8_t kCruiseBit = 0x20;
constexpr const char* kPresetFolderName = "My NVR Ptz Pos Info";
// Upper limit for the write-and-read-back loop in PresetFolder, so a profile that doesn't keep the
// value can't hold the window up for good.
constexpr int kProfileWriteTries = 10;

// GetDvsInfo copies the whole record into a caller's plain byte buffer, and DeviceHasCruise picks
// a byte by its offset; a changed size must stop the build here.
static_assert(sizeof(TDevFullInfo) == 888, "the device information record travels as 888 bytes");

// Fixed-size name fields may fill their array without a closing zero, so the length is bounded by
// the array size instead of trusting a terminator.
std::string Text(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

// A configuration block of a camera, read through the NVR's front-end dispatcher, which the
// library finds by the NVR's instance: nothing of the window is reached, so a read that runs
// away from the window thread may outlive the window. The panel's questions to the NVR run
// in its lane: a read made on the window thread waits for the one still out, which the NVR's
// dispatcher would otherwise refuse it for.
int ReadDvsConfiguration(uint16_t ins, const TNcCamAddr& cam, uint8_t type, uint8_t* buf, uint16_t len) {
    // The turn is a local that lives until the function returns, so it covers the request itself
    // and not just the lookups. Dropping the unused-looking variable would end the turn at once.
    const auto turn = CNvrAsker::TakeTurn(int(ins));
    // Instances run from 1 to NC_MAX_NVR_OBJS; 0 or a larger number is never passed to the library
    // and ends as -1.
    IManagerDisp* m = ins >= 1 && ins <= NC_MAX_NVR_OBJS ? NcLibGetManagerDisp(ins) : nullptr;
    IPUDisp* pu = m ? m->GetPUDisp() : nullptr;
    return pu ? pu->GetDvsConfiguration(cam.abyData, type, buf, len) : kNoDispatcher;
}

}  // namespace

CNcLocalDataCenter* CMonitorPtzOwner::Center() const {
    return m_pWnd && m_pWnd->m_pServices ? m_pWnd->m_pServices->center : nullptr;
}

CNcNvrData* CMonitorPtzOwner::Nvr(uint16_t ins) const {
    // The range is checked before the data centre is asked, so callers may pass an instance taken
    // straight from a pane or a message and need only test for null.
    return Center() && ins >= 1 && ins <= NC_MAX_NVR_OBJS ? Center()->GetNvrData(ins) : nullptr;
}

CNCLibData* CMonitorPtzOwner::Lib(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    return nvr ? nvr->GetLibData() : nullptr;
}

// Joins the NVR's name and the channel's display name, for instance "[Lobby] Door 2". The text is
// empty when the NVR, its cache or the channel record can't be had; there is no caption with only
// one half.
std::string CMonitorPtzOwner::CameraCaption(const TPtzFocus& focus) {
    CNcNvrData* nvr = Nvr(focus.wIns);
    CNCLibData* data = Lib(focus.wIns);
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    if (!nvr || !data || data->GetEncChnInfo(focus.byChn, focus.byDev, rec) != 1) return std::string();
    return "[" + Text(nvr->NvrName, sizeof nvr->NvrName) + "] " + CNcGlobal::GetChnDisplayName(rec);
}

// A path stored in the profile wins. Otherwise the folder is built below HOME, so HOME=/home/op
// gives "/home/op/Documents/My NVR Ptz Pos Info"; an unset or empty HOME falls back to the current
// directory. The folder is requested on each call, which brings it back if it was removed in
// between.
std::string CMonitorPtzOwner::PresetFolder() {
    CNcGlobal* global = m_pWnd && m_pWnd->m_pServices ? m_pWnd->m_pServices->global : nullptr;
    CNcDataProfile* profile = global ? global->Profile() : nullptr;
    std::string folder = profile ? profile->GetString("PtzInfo", "ConfigPath", "") : std::string();
    if (folder.empty()) {
        const char* home = std::getenv("HOME");
        folder = std::string(home && *home ? home : ".") + "/Documents/" + kPresetFolderName;
        // Each round writes the path and reads it back, and the first match ends the loop. Without
        // a profile it doesn't run and the built path is used just for this call.
        for (int i = 0; profile && i < kProfileWriteTries; ++i) {
            profile->SetString("ConfigPath", "PtzInfo", folder.c_str());
            if (profile->GetString("PtzInfo", "ConfigPath", "") == folder) break;
        }
    }
    CNcGlobal::CreateDirs(folder.c_str());
    return folder;
}

bool CMonitorPtzOwner::SnapshotFocus(std::string* folder) {
    CMonitorBodyUI* body = MonitorBody();
    CMonitorBodyPaneUI* pane = body ? body->GetFocusPane() : nullptr;
    auto* play = pane ? dynamic_cast<CMonitorWndPanePlay*>(pane->PlayWnd()) : nullptr;
    TPtzFocus focus;
    // PaneFocusCamera also insists on a playing pane, so no snapshot is asked of an idle play
    // window.
    if (!play || !PaneFocusCamera(&focus)) return false;
    CNCLibData* data = Lib(focus.wIns);
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    // A missing channel record leaves the name empty but doesn't stop the snapshot.
    const std::string name =
        data && data->GetEncChnInfo(focus.byChn, focus.byDev, rec) == 1 ? CNcGlobal::GetChnName(rec) : "";
    return play->SnapshotToFolder(folder, name, time(nullptr));
}

CMonitorBodyUI* CMonitorPtzOwner::MonitorBody() { return m_pWnd ? m_pWnd->GetMonitorBody() : nullptr; }

int CMonitorPtzOwner::ProfileInt(const char* key, int def) {
    CNcGlobal* global = m_pWnd && m_pWnd->m_pServices ? m_pWnd->m_pServices->global : nullptr;
    return global && global->Profile() ? global->Profile()->GetInt(key, kSetSection, def) : def;
}

void CMonitorPtzOwner::SetProfileInt(const char* key, int value) {
    CNcGlobal* global = m_pWnd && m_pWnd->m_pServices ? m_pWnd->m_pServices->global : nullptr;
    if (global && global->Profile()) global->Profile()->SetInt(key, kSetSection, value);
}

// Without a data centre the caller's value is left as it was; PtzSpeed depends on this for its
// default of 1.
bool CMonitorPtzOwner::GetPtzSpeed(uint8_t* speed) {
    if (!Center()) return false;
    *speed = Center()->m_byPtzStep;
    return true;
}

void CMonitorPtzOwner::SetPtzSpeed(uint8_t speed) {
    // The step is stored in the data centre and not in this object, so owners working with the
    // same centre share one speed.
    if (Center()) Center()->m_byPtzStep = speed;
}

// Three answers: -1 when the NVR has no data here, 0 when the device can't be steered, 1 when it
// can. A caller must not read the result as a plain bool, because -1 would count as true.
int CMonitorPtzOwner::CameraUsable(uint16_t ins, uint8_t dev) {
    CNCLibData* data = Lib(ins);
    if (!data) return -1;
    // The type is tested before the online state, so an RTSP device answers 0 even while it is
    // online.
    if (DeviceTypeText(ins, dev) == "RTSP") return 0;
    int notFound = 0;
    return data->IsDvsExist(dev, kMustBeOnline, &notFound) == 1 ? 1 : 0;
}

// Asks for more than CameraUsable: the NVR must also have a front-end dispatcher, since
// configuration reads and writes go through it.
bool CMonitorPtzOwner::DeviceReachable(uint16_t ins, uint8_t dev) {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = Lib(ins);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    int notFound = 0;
    return data && m && m->GetPUDisp() && data->IsDvsExist(dev, kMustBeOnline, &notFound) == 1;
}

bool CMonitorPtzOwner::DeviceHasCruise(uint16_t ins, uint8_t dev) {
    uint8_t rec[sizeof(TDevFullInfo)] = {};
    // The record is read first and the byte is tested only if that worked. A byte of 0x64 has the
    // bit set (0x64 & 0x20 = 0x20), while 0x44 gives 0 and means no cruise paths.
    return GetDvsInfo(ins, dev, rec) && (rec[kCruiseByte] & kCruiseBit) != 0;
}

int CMonitorPtzOwner::GetDvsConfiguration(uint16_t ins, const TNcCamAddr& cam, uint8_t type, uint8_t* buf,
                                          uint16_t len) {
    return ReadDvsConfiguration(ins, cam, type, buf, len);
}

int CMonitorPtzOwner::SetDvsConfiguration(uint16_t ins, const TNcCamAddr& cam, uint8_t type, const uint8_t* data,
                                          uint16_t len) {
    CNcNvrData* nvr = Nvr(ins);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    IPUDisp* pu = m ? m->GetPUDisp() : nullptr;
    // Shares the lane with ReadDvsConfiguration: a write waits for a read still out on the same
    // NVR and the other way round. Note that the dispatcher takes length before data here, unlike
    // this method.
    const auto turn = CNvrAsker::TakeTurn(int(ins));
    return pu ? pu->SetDvsConfiguration(cam.abyData, type, len, data) : kNoDispatcher;
}

// The focus camera's parameter blocks, addressed as the device configuration pages address
// them: devices above 128 are of the second kind, and "no channel" reads channel 0.
TNcCamAddr CMonitorPtzOwner::ParamAddr(const TPtzFocus& cam) {
    // Device 12, channel 3 gives bytes 0, 1, 4, 5 = 12, 2, 1, 3. Device 130 with channel 255 gives
    // 130, 5, 2, 0. The other bytes keep what TNcCamAddr starts with.
    TNcCamAddr a;
    const bool high = cam.byDev > kHighDevice;
    a.abyData[0] = cam.byDev;
    a.abyData[1] = high ? 5 : 2;
    a.abyData[4] = high ? 2 : 1;
    a.abyData[5] = cam.byChn == kNoChannel ? 0 : cam.byChn;
    return a;
}

bool CMonitorPtzOwner::GetDvsParam(const TPtzFocus& cam, uint8_t type, uint8_t* buf, uint16_t len, bool report) {
    return ReadDvsParam(cam, type, buf, len, report);
}

bool CMonitorPtzOwner::ReadDvsParam(const TPtzFocus& cam, uint8_t type, uint8_t* buf, uint16_t len, bool report) {
    const int rc = ReadDvsConfiguration(cam.wIns, ParamAddr(cam), type, buf, len);
    if (rc == 0) return true;
    // The panel reads on every change of the focus pane: a camera without the block leaves
    // its sliders as they were and the failure in the log, never a box in the operator's way.
    (void)report;
    NcLogError("取得设备参数失败, 类型: %d\n", type);
    return false;
}

// Both entries are plain functions without an owner behind them, so a holder can call them after
// this object is gone. Anything added to them must stay free of m_pWnd.
IMonitorPtzOwner::TNvrReads CMonitorPtzOwner::NvrReads() {
    TNvrReads reads;
    reads.config = ReadDvsConfiguration;
    reads.param = ReadDvsParam;
    return reads;
}

bool CMonitorPtzOwner::SetDvsParam(const TPtzFocus& cam, uint8_t type, const uint8_t* buf, uint16_t len) {
    const int rc = SetDvsConfiguration(cam.wIns, ParamAddr(cam), type, buf, len);
    if (rc == 0) return true;
    NcLogError("设置设备参数失败, 类型: %d\n", type);
    // A refusal by the device is shown to the operator because a change was asked for; a failed
    // read only goes to the log.
    if (rc != kNoDispatcher) ShowBox(std::string(), ErrorText(uint32_t(rc)), MB_OK);
    return false;
}

// rec888 must have room for all 888 bytes. It is written only after the lookup succeeded, so on
// false it keeps its old content.
bool CMonitorPtzOwner::GetDvsInfo(uint16_t ins, uint8_t dev, uint8_t* rec888) {
    CNCLibData* data = Lib(ins);
    TDevFullInfo info;
    if (!data || data->GetDvsInfo(dev, &info) != 1) return false;
    std::memcpy(rec888, &info, sizeof info);
    return true;
}

int CMonitorPtzOwner::NvrTypeCode(uint16_t ins) {
    CNCLibData* data = Lib(ins);
    return data ? data->GetTypeCode() : 0;
}

// Fills focus only on success, so a caller's earlier camera survives a false. GetFocusPanePlayInfo
// differs in that it lets the window choose the camera.
bool CMonitorPtzOwner::PaneFocusCamera(TPtzFocus* focus) {
    CMonitorBodyUI* body = MonitorBody();
    CMonitorBodyPaneUI* pane = body ? body->GetFocusPane() : nullptr;
    const TPaneBrowseInfo* info = pane ? pane->BrowseInfo() : nullptr;
    // The pane's own camera counts only while its play window plays.
    if (!info || info->wNvrInsId == PANE_NO_INSTANCE || !pane->PlayWnd() || !pane->PlayWnd()->IsPlaying()) return false;
    focus->wIns = info->wNvrInsId;
    focus->byDev = info->byDevId;
    focus->byChn = info->byChnId;
    return true;
}

bool CMonitorPtzOwner::GetFocusPanePlayInfo(TPtzFocus* focus) {
    // The window answers: the main window steers the camera its e-map shows while the e-map
    // has a selected video, else its focus pane's.
    uint16_t ins = 0;
    uint8_t dev = 0, chn = 0;
    int playing = 0;
    // The return value alone decides; the playing flag is received because the call delivers it
    // and is not looked at.
    if (!m_pWnd || !m_pWnd->GetFocusPanePlayInfo(&ins, &dev, &chn, &playing)) return false;
    focus->wIns = ins;
    focus->byDev = dev;
    focus->byChn = chn;
    return true;
}

// True means the NVR is known, not that its version is: with no library data the answer is true
// with version 0.
bool CMonitorPtzOwner::GetNvrVersion(uint16_t ins, uint16_t* version) {
    if (!Nvr(ins)) return false;
    CNCLibData* data = Lib(ins);
    *version = data ? data->GetVersion() : 0;
    return true;
}

bool CMonitorPtzOwner::CheckChnRight(uint16_t ins, uint8_t dev, uint8_t chn, bool oldNvr, bool show) {
    if (!Center()) return false;
    // Old NVRs are judged by the local user's rights and newer ones by the NVR's own, and each
    // check has its own number for the PTZ right, so call and constant must be changed together.
    return oldNvr ? Center()->CheckLocalChnPri(ins, dev, chn, kPtzRightOld, show)
                  : Center()->CheckNvrChnPri(ins, dev, chn, kPtzRight, show);
}

std::string CMonitorPtzOwner::DeviceTypeText(uint16_t ins, uint8_t dev) {
    CNCLibData* data = Lib(ins);
    TDevInfo info;
    if (!data || data->GetDvsInfo(dev, &info) != 1) return std::string();
    return Text(info.achTypeName, sizeof info.achTypeName);
}

uint8_t CMonitorPtzOwner::PtzSpeed() {
    uint8_t speed = 1;
    GetPtzSpeed(&speed);
    return speed;
}

// Without a panel the time is 0, which lets commands be sent before SetPanel was called.
int CMonitorPtzOwner::PanelValidTime() { return m_pPanel ? m_pPanel->ValidTime() : 0; }

int CMonitorPtzOwner::CamCtrl(uint16_t ins, const TNcCamAddr& cam, const TNcPtzCmd& cmd, bool registerWnd) {
    CNcNvrData* nvr = Nvr(ins);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    ICameraDisp* camera = m ? m->GetCameraDisp() : nullptr;
    if (!camera) return kNoDispatcher;
    // The result message comes back to the window that asked.
    auto* ev = dynamic_cast<IDispEvent*>(camera);
    const uintptr_t wnd = m_pWnd ? reinterpret_cast<uintptr_t>(m_pWnd->GetHWND()) : 0;
    if (registerWnd && ev && wnd) {
        bool known = false;
        // The 32 slots are searched first, so a window that sends many commands, as during a held
        // button, is entered once and doesn't use up a slot per command.
        for (uint32_t i = 0; i < 32 && !known; ++i) known = ev->GetWnd(i) == wnd;
        if (!known) ev->SetWnd(wnd);
    }
    return camera->CamCtrl(cam, cmd);
}

void CMonitorPtzOwner::ShowBox(const std::string&, const std::string& text, uint32_t style) {
    // The caption argument is ignored; the title is always text 41007.
    if (m_pWnd) MonitorBox(m_pWnd->TreeEnv(), 0, TextNo(kPtzCaption), style, text);
}

// The tip belongs to the main window; a split window's panel shows its tips there too.
void CMonitorPtzOwner::ShowInfoTip(const std::string& text, int) {
    IMonitorMainHooks* main = m_pWnd && m_pWnd->m_pServices ? m_pWnd->m_pServices->main : nullptr;
    if (main) main->ShowInfoTips(text);
}

// An empty text takes the tip down.
void CMonitorPtzOwner::HideInfoTip() { ShowInfoTip(std::string(), 0); }

std::string CMonitorPtzOwner::LangText(CTextNo text) { return LangStrOf(text); }

std::string CMonitorPtzOwner::ErrorText(uint32_t code) {
    CNcGlobal* global = m_pWnd && m_pWnd->m_pServices ? m_pWnd->m_pServices->global : nullptr;
    return global ? global->GetTxtResource(code) : std::string();
}

void MonitorPtzStartRefresh(CPaintManagerUI* manager, CMonitorPtz* panel) {
    if (manager && panel) manager->SetTimer(panel, PTZ_TIMER_REFRESH, PTZ_REFRESH_DELAY_MS);
}

bool MonitorPtzTakeNotify(CMonitorPtz* panel, TNotifyUI& msg) {
    if (!panel || !msg.pSender) return false;
    // Sent on by class name before any test of parentage or visibility, and reported as consumed
    // whatever HandleNotify answers.
    if (std::strcmp(msg.pSender->GetClass(), "MonitorPtzZoomCtrlUI") == 0) {
        panel->HandleNotify(msg);
        return true;
    }
    // The panel's own controls are its, wherever the pointer is: a time typed or a slider let
    // go outside the panel still counts.
    bool own = false;
    for (CControlUI* c = msg.pSender; c && !own; c = c->GetParent()) own = c == panel;
    // The order matters: HandleNotify acts on the message, so it may run only once the sender is
    // known to be the panel's and the panel is visible.
    return own && panel->IsVisible() && panel->HandleNotify(msg);
}

/*
 * Connects the window toolkit to the client: CDeskUikitHost fills a table of callbacks, installs
 * it, and hands out one CDeskUikitNvr per NVR number. Those objects work from the frame and the
 * number and look up the NVR's data, dispatcher or library instance anew at each call. When
 * nothing is found they answer with 0, false, null, empty text or code 56, so a window need not
 * know whether the NVR is there. System and extended parameter requests take the NVR's turn first
 * and look up the dispatcher after it. The host must be built on the window thread, and the frame
 * must outlive it.
 */
#include "client/app/desk_uikit_host.h"

#include <cstring>

#include "client/app/main_frame.h"
#include "client/core/nc_data_profile.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/core/nvr_asker.h"
#include "client/uikit/ui_thread_waits.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

// The result an NVR request gets when the NVR has no connected library instance.
constexpr uint16_t kNotConnected = 56;
// The client's alarm notice carries the alarm record's first 797 bytes.
constexpr size_t kAlarmNoticeLen = 797;
// The channel records: the encoder channel's device at byte 0 and channel at byte 5, its name
// at byte 26 (36 bytes), its number within the NVR at byte 62; the decoder channel's name at
// byte 46 and its number in the NVR's decoder channel list at byte 74.
constexpr size_t kEncDeviceAt = 0, kEncChannelAt = 5, kEncNameAt = 26, kEncNameLen = 36, kEncNumberAt = 62;
constexpr size_t kDecNameAt = 46, kDecNumberAt = 74;

// The host whose callbacks are in place; the pointer does not own it.
const CDeskUikitHost* g_pInstalled = nullptr;

// NVR numbers start at 1. The range is tested on the int, because the cast to 16 bits would turn
// 65537 into 1. A null frame, or one without a data centre, gives null too, and the helpers below
// pass that on.
CNcNvrData* NvrData(const CMainFrame* frame, int index) {
    CNcLocalDataCenter* center = frame ? frame->DataCenter() : nullptr;
    return center && index >= 1 && index <= NC_MAX_NVR_OBJS ? center->GetNvrData(uint16_t(index)) : nullptr;
}

CNCLibData* LibData(const CMainFrame* frame, int index) {
    CNcNvrData* nvr = NvrData(frame, index);
    return nvr ? nvr->GetLibData() : nullptr;
}

IManagerDisp* ManagerDisp(const CMainFrame* frame, int index) {
    CNcNvrData* nvr = NvrData(frame, index);
    return nvr ? nvr->GetManagerDisp() : nullptr;
}

// The chain ends with null when the number has no data or the data has no manager, so callers test
// the result each time.
INVRDisp* NvrDisp(const CMainFrame* frame, int index) {
    CNcNvrData* nvr = NvrData(frame, index);
    IManagerDisp* manager = nvr ? nvr->GetManagerDisp() : nullptr;
    return manager ? manager->GetNVRDisp() : nullptr;
}

// The length is capped at max because the text may fill its field without a closing zero.
std::string BoundedText(const uint8_t* at, size_t max) {
    const char* text = reinterpret_cast<const char*>(at);
    return std::string(text, strnlen(text, max));
}

}  // namespace

// The window goes to the NVR's dispatcher here but to the manager in SetLinkWnd, so each needs its
// own counterpart to undo it. Without a dispatcher the call does nothing and keeps no note of the
// window for later.
void CDeskUikitNvr::SetWnd(HWND hwnd) {
    if (INVRDisp* disp = NvrDisp(m_pFrame, m_nIndex)) disp->SetWnd(reinterpret_cast<uintptr_t>(hwnd));
}

void CDeskUikitNvr::UnSetWnd(HWND hwnd) {
    if (INVRDisp* disp = NvrDisp(m_pFrame, m_nIndex)) disp->UnSetWnd(reinterpret_cast<uintptr_t>(hwnd));
}

void CDeskUikitNvr::SetLinkWnd(HWND hwnd) {
    if (IManagerDisp* manager = ManagerDisp(m_pFrame, m_nIndex)) manager->SetWnd(reinterpret_cast<uintptr_t>(hwnd));
}

void CDeskUikitNvr::UnSetLinkWnd(HWND hwnd) {
    if (IManagerDisp* manager = ManagerDisp(m_pFrame, m_nIndex)) manager->UnSetWnd(reinterpret_cast<uintptr_t>(hwnd));
}

// Asks the library by number instead of going through the frame's data, so it needs a range test
// of its own. 0 also stands for "no instance".
uint32_t CDeskUikitNvr::LinkGeneration() const {
    const CNCInsCfg* cfg = m_nIndex >= 1 && m_nIndex <= NC_MAX_NVR_OBJS ? NcLibGetInsCfg(uint16_t(m_nIndex)) : nullptr;
    return cfg ? cfg->ConnectGeneration() : 0;
}

bool CDeskUikitNvr::Linked() const {
    const CNCInsCfg* cfg = m_nIndex >= 1 && m_nIndex <= NC_MAX_NVR_OBJS ? NcLibGetInsCfg(uint16_t(m_nIndex)) : nullptr;
    return cfg && cfg->GetState() == NCSTATE_NORMAL;
}

// A window's synchronous request waits for the NVR's reads under way away from the window
// thread (the end of a login's sync, a page's read) instead of meeting one of them, which
// the NVR's dispatcher would refuse at once.
uint16_t CDeskUikitNvr::GetSystemParam(uint32_t type, void* buf, uint32_t size) {
    // The turn sits in a named local so that it lasts until the method returns and covers the
    // request. The dispatcher is looked up after the wait, since a pointer fetched before it could
    // be out of date by then.
    const auto turn = CNvrAsker::TakeTurn(m_nIndex);
    INVRDisp* disp = NvrDisp(m_pFrame, m_nIndex);
    return disp ? uint16_t(disp->GetSystemParam(type, buf, size)) : kNotConnected;
}

// The type goes on as 8 bits and the length as 16: values up to 255 and 65535 pass unchanged.
uint16_t CDeskUikitNvr::SetSystemParam(uint32_t type, const void* buf, uint32_t len) {
    const auto turn = CNvrAsker::TakeTurn(m_nIndex);
    INVRDisp* disp = NvrDisp(m_pFrame, m_nIndex);
    return disp ? uint16_t(disp->SetSystemParam(uint8_t(type), buf, uint16_t(len))) : kNotConnected;
}

// Takes no turn, unlike the parameter requests, so it does not wait here for reads under way.
uint16_t CDeskUikitNvr::Reboot() {
    INVRDisp* disp = NvrDisp(m_pFrame, m_nIndex);
    return disp ? uint16_t(disp->Reboot()) : kNotConnected;
}

// This and the three getters after it hand out plain pointers and take no turn: a request made
// through them is not covered by the wait in GetSystemParam. They give null when there is no
// manager.
INVRDisp* CDeskUikitNvr::Dispatcher() const { return NvrDisp(m_pFrame, m_nIndex); }

INVRRecord* CDeskUikitNvr::RecordDispatcher() const {
    CNcNvrData* nvr = NvrData(m_pFrame, m_nIndex);
    IManagerDisp* manager = nvr ? nvr->GetManagerDisp() : nullptr;
    return manager ? manager->GetNVRRecord() : nullptr;
}

IPUDisp* CDeskUikitNvr::FrontEndDispatcher() const {
    CNcNvrData* nvr = NvrData(m_pFrame, m_nIndex);
    IManagerDisp* manager = nvr ? nvr->GetManagerDisp() : nullptr;
    return manager ? manager->GetPUDisp() : nullptr;
}

IPicDisp* CDeskUikitNvr::PictureDispatcher() const {
    CNcNvrData* nvr = NvrData(m_pFrame, m_nIndex);
    IManagerDisp* manager = nvr ? nvr->GetManagerDisp() : nullptr;
    return manager ? manager->GetPicDisp() : nullptr;
}

INCLibData* CDeskUikitNvr::Cache() const { return LibData(m_pFrame, m_nIndex); }

uint16_t CDeskUikitNvr::GetCmsiExtparam(void* record) {
    const auto turn = CNvrAsker::TakeTurn(m_nIndex);
    INVRDisp* disp = NvrDisp(m_pFrame, m_nIndex);
    // A null record gives 56 as well, the same code as a missing NVR, though only after the wait
    // for the turn.
    return disp && record ? uint16_t(disp->GetCmsiExtparam(static_cast<uint8_t*>(record))) : kNotConnected;
}

uint16_t CDeskUikitNvr::SetCmsiExtparam(void* record) {
    const auto turn = CNvrAsker::TakeTurn(m_nIndex);
    INVRDisp* disp = NvrDisp(m_pFrame, m_nIndex);
    return disp && record ? uint16_t(disp->SetCmsiExtparam(static_cast<uint8_t*>(record))) : kNotConnected;
}

// A record of 796 bytes is refused with 56; one of 797 or more is passed on. The dispatcher is
// given no length, so the test has to be made here.
uint16_t CDeskUikitNvr::SendNvrAlarmNty(const uint8_t* record, size_t len) {
    INVRDisp* disp = NvrDisp(m_pFrame, m_nIndex);
    // A record shorter than the notice would be read past its end: it is not sent.
    if (!disp || !record || len < kAlarmNoticeLen) return kNotConnected;
    return uint16_t(disp->SendNvrAlarmNty(record));
}

// 0 is also the answer when the NVR has no library data; HasCache tells the two cases apart.
uint32_t CDeskUikitNvr::GetNvrVersion() const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    return lib ? lib->GetNvrVersion() : 0;
}

int CDeskUikitNvr::GetNvrType() const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    return lib ? lib->GetNvrType() : 0;
}

int CDeskUikitNvr::GetMaxChnNum() const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    return lib ? lib->GetMaxChnNum() : 0;
}

// A GetHwRev of 0 and missing library data both give false.
bool CDeskUikitNvr::IsHwRevisionC() const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    return lib && lib->GetHwRev();
}

// The login answer's flag byte locks the platform type the NVR may be given.
uint8_t CDeskUikitNvr::GetPlatformLock() const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    return lib ? lib->GetLoginFlag() : 0;
}

bool CDeskUikitNvr::HasCache() const { return LibData(m_pFrame, m_nIndex) != nullptr; }

// The length is capped at the array's size, so a name that fills NvrName without a closing zero is
// still read correctly.
std::string CDeskUikitNvr::GetName() const {
    CNcNvrData* nvr = NvrData(m_pFrame, m_nIndex);
    return nvr ? std::string(nvr->NvrName, strnlen(nvr->NvrName, sizeof nvr->NvrName)) : std::string();
}

// Goes to the data centre by number and, unlike GetName, does not look up the NVR's data first. A
// number out of range is dropped without a report.
void CDeskUikitNvr::Renamed(const std::string& name) {
    CNcLocalDataCenter* center = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    if (center && m_nIndex >= 1 && m_nIndex <= NC_MAX_NVR_OBJS) center->NVRFuncRenameNvr(uint16_t(m_nIndex), name);
}

// 0 is both a real offset and the answer without library data.
int CDeskUikitNvr::GetTimeOffsetHours() const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    return lib ? lib->GetTimeZoneBias() : 0;
}

// The answer is that of IsSupportedNvr; no channel count is compared here.
bool CDeskUikitNvr::IsLargeChannelModel() const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    return lib && lib->IsSupportedNvr();
}

bool CDeskUikitNvr::IsFourChannelModel() const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    return lib && lib->IsNvrClass06();
}

bool CDeskUikitNvr::HasChannelNumbers() const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    return lib && lib->IsChnNoByDevId();
}

// The range of n is tested before the cast to 8 bits, which would turn 256 into 0. On failure the
// name is left as it was, and a null name makes this a plain test for the channel.
bool CDeskUikitNvr::GetEncChnName(int n, std::string* name) const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    if (!lib || n < 0 || n > 255 || lib->GetEncChnInfo(0, uint8_t(n), rec) != 1) return false;
    if (name) *name = BoundedText(rec + kEncNameAt, kEncNameLen);
    return true;
}

std::vector<IUikitNvr::TEncChn> CDeskUikitNvr::GetEncChnList() const {
    std::vector<TEncChn> out;
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    for (uint16_t i = 0; lib && i < lib->GetEncChnCount(); ++i) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        // A record that cannot be read is skipped, so a place in the result need not equal the
        // channel's index in the library data.
        if (lib->GetEncChnInfoByIndex(i, rec) != 1) continue;
        out.push_back({rec[kEncDeviceAt], rec[kEncChannelAt], CNcGlobal::GetChnDisplayName(rec)});
    }
    return out;
}

bool CDeskUikitNvr::GetDecChnName(int n, std::string* name) const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    uint8_t rec[NCLIB_DECCHN_ITEM] = {};
    if (!lib || n < 0 || n > 255 || lib->GetDecChnInfo(0, uint8_t(n), rec) != 1) return false;
    // The name may take up the rest of the record from byte 46, so the limit follows from the
    // record's size.
    if (name) *name = BoundedText(rec + kDecNameAt, NCLIB_DECCHN_ITEM - kDecNameAt);
    return true;
}

// Device 127 is answered from byte 62 of an encoder record, device 128 from byte 74 of a decoder
// record. The output may be null and is left unchanged on failure.
bool CDeskUikitNvr::GetDeviceChannelNumber(int device, int* channel) const {
    CNCLibData* lib = LibData(m_pFrame, m_nIndex);
    if (!lib || device < 0 || device > 255) return false;
    // Devices below 128 are encoders, numbered by their first channel; the decoders from 128 on
    // by the first channel of the NVR's second (decoder) channel list.
    if (device < 128) {
        uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
        if (lib->GetEncChnInfo(0, uint8_t(device), rec) != 1) return false;
        static_assert(kEncNumberAt < NCLIB_ENCCHN_ITEM, "the channel number lies inside the record");
        if (channel) *channel = rec[kEncNumberAt];
        return true;
    }
    uint8_t rec[NCLIB_DECCHN_ITEM] = {};
    if (lib->GetDecChnInfo(0, uint8_t(device), rec) != 1) return false;
    static_assert(kDecNumberAt < NCLIB_DECCHN_ITEM, "the channel number lies inside the record");
    if (channel) *channel = rec[kDecNumberAt];
    return true;
}

// The callbacks hold plain pointers to the frame and to this object, so both must live until the
// destructor puts an empty table in place. The frame must not be null, since the callbacks read
// through it.
CDeskUikitHost::CDeskUikitHost(const CMainFrame* frame) : m_pFrame(frame) {
    TUikitHost host;
    host.nvr = [this](int nvrIndex) { return Nvr(nvrIndex); };
    host.mainWindow = [frame] { return frame->GetHWND(); };
    host.embeddedRun = [frame] { return frame->m_tWebTarget.bWebMode; };
    // The global object is tested at each call because the shut-down deletes it and sets the
    // pointer to null; the text is empty from then on.
    host.errorText = [](uint32_t code) { return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string(); };
    host.writeProfile = [](const char* section, const char* key, const char* value) {
        // SetString is given the key before the section, the reverse of the callback's own order.
        if (g_pNcGlobal && g_pNcGlobal->Profile()) g_pNcGlobal->Profile()->SetString(key, section, value);
    };
    // The line is passed as an argument of "%s", so a percent sign in it is not read as a format.
    host.logInfo = [](const char* line) { NcLogInfo("%s", line); };
    host.logError = [](const char* line) { NcLogError("%s", line); };
    host.alarmKeys = [frame] {
        std::vector<uint32_t> keys;
        if (CNcLocalDataCenter* center = frame->DataCenter()) center->GetAlarmItems(&keys);
        return keys;
    };
    host.findAlarm = [frame](uint32_t key, TUikitAlarm* out) {
        CNcLocalDataCenter* center = frame->DataCenter();
        auto rec = std::make_unique<TNcAlarmRecord>();
        // When the key is not found, the output stays untouched. Otherwise the bytes are copied,
        // as rec is freed on return; a null output just tests whether the alarm exists.
        if (!center || !center->FindAlarmItem(key, rec.get())) return false;
        if (out) {
            out->record.assign(rec->abyData, rec->abyData + sizeof rec->abyData);
            out->nvrIndex = rec->InsId();
        }
        return true;
    };
    host.delAlarm = [frame](uint32_t key) {
        if (CNcLocalDataCenter* center = frame->DataCenter()) center->DelAlarmItem(key);
    };
    host.checkNvrRight = [frame](int nvrIndex, int right) {
        CNcLocalDataCenter* center = frame->DataCenter();
        // Without a data centre, or with a number out of range, the right is denied.
        return center && nvrIndex >= 1 && nvrIndex <= NC_MAX_NVR_OBJS &&
               center->CheckNvrPri(false, uint16_t(nvrIndex), uint16_t(right));
    };
    host.applyAlarmScheme = [frame](const uint32_t keys[64]) {
        if (CNcLocalDataCenter* center = frame->DataCenter()) center->ADFuncApplyAlarmScheme(keys);
    };
    SetUikitHost(host);
    g_pInstalled = this;
    // The windows run on this thread: every wait for an NVR's answer made on it is counted.
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
}

CDeskUikitHost::~CDeskUikitHost() {
    // If host B was built after host A, the end of A must not remove B's callbacks: the installed
    // host is B, so A returns here.
    if (g_pInstalled != this) return;
    g_pInstalled = nullptr;
    NcLibSetSynWaitHook(nullptr);
    // The empty table replaces callbacks that would otherwise keep pointing at this destroyed
    // object.
    SetUikitHost(TUikitHost{});
}

IUikitNvr* CDeskUikitHost::Nvr(int nvrIndex) {
    // Tested at every call: an object made earlier is not handed out once the NVR's data is gone,
    // and the range is checked before the number is used as an index.
    if (!NvrData(m_pFrame, nvrIndex)) return nullptr;
    std::unique_ptr<CDeskUikitNvr>& slot = m_apNvr[nvrIndex];
    // Made at the first request and owned by the host, so later calls for the same number return
    // the same pointer and callers must not delete it.
    if (!slot) slot = std::make_unique<CDeskUikitNvr>(m_pFrame, nvrIndex);
    return slot.get();
}

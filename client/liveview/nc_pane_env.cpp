/*
 * Answers a pane's questions and carries out its requests by passing them to the data centre, the
 * global object, an NVR's cached data and dispatchers, or optional hook functions. Methods that
 * take an instance number resolve it through Nvr() or Video() and check the links of the chain
 * they follow. Where a link is missing they give a neutral answer such as false, 0, -1 or an empty
 * text, so a 0 can mean either an absent NVR or a real zero. Monitor and key-frame commands go
 * through Video(), which first sees that the reply window is registered.
 */
#include "client/liveview/nc_pane_env.h"

#include <sys/statvfs.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/monitor_local_recorder.h"
#include "client/liveview/pane_ports.h"
#include "nvrlink/core/conn/nc_p2p_hook.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nc_records.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

constexpr uint16_t kLiveRightOld = 271;
constexpr uint16_t kLiveRight = 2;

}  // namespace

IVideoDisp* CNcPaneEnv::Video(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    IVideoDisp* video = m ? m->GetVideoDisp() : nullptr;
    // A dynamic_cast of null gives null, so this one test covers both a missing dispatcher and one
    // that does not offer IDispEvent.
    auto* ev = dynamic_cast<IDispEvent*>(video);
    const uintptr_t wnd = ev && m_tHooks.replyWnd ? m_tHooks.replyWnd() : 0;
    if (wnd) {
        bool known = false;
        // The window is registered only if none of the first 32 entries holds it already, so
        // calling this before each command does not add it again and again.
        for (uint32_t i = 0; i < 32 && !known; ++i) known = ev->GetWnd(i) == wnd;
        if (!known) ev->SetWnd(wnd);
    }
    return video;
}

CNcNvrData* CNcPaneEnv::Nvr(uint16_t ins) const {
    // The other methods rely on this range check and pass their instance number on unchecked; 0
    // and numbers above NC_MAX_NVR_OBJS give null.
    return m_pDc && ins >= 1 && ins <= NC_MAX_NVR_OBJS ? m_pDc->GetNvrData(ins) : nullptr;
}

bool CNcPaneEnv::HasMainWindow() const { return m_pGlobal && m_pDc; }

bool CNcPaneEnv::NvrExists(uint16_t ins) const { return Nvr(ins) != nullptr; }

int CNcPaneEnv::ConnectState(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    return data ? data->GetConnState() : 0;
}

uint16_t CNcPaneEnv::NvrVersion(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    return data ? data->GetVersion() : 0;
}

uint16_t CNcPaneEnv::NvrLocalId(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    return nvr ? nvr->NcNvrId : 0;
}

bool CNcPaneEnv::IsTypeCode20Or33(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    return data && (data->GetTypeCode() == 20 || data->GetTypeCode() == 33);
}

bool CNcPaneEnv::IsP2PConnected(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    return data && data->GetP2pFlag() != 0;
}

bool CNcPaneEnv::P2PAddStream(uint16_t ins, uint16_t stream, uint8_t dev, uint16_t port, bool audio) {
    const TNcP2PConnector* p2p = NcLibGetP2PConnector();
    void* proxy = NcLibGetNcProxy(ins);
    return p2p && p2p->pfnProxyAddStream && proxy && p2p->pfnProxyAddStream(proxy, stream, dev, port, audio ? 1 : 0);
}

bool CNcPaneEnv::P2PDelStream(uint16_t ins, uint16_t stream, uint8_t dev, bool video) {
    const TNcP2PConnector* p2p = NcLibGetP2PConnector();
    void* proxy = NcLibGetNcProxy(ins);
    // The last argument has the opposite sense to the one in P2PAddStream: there 1 stands for
    // audio, here 1 stands for video.
    return p2p && p2p->pfnProxyDelStream && proxy && p2p->pfnProxyDelStream(proxy, stream, dev, video ? 1 : 0);
}

bool CNcPaneEnv::IsDvsOnline(uint16_t ins, uint8_t dev) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    uint32_t online = 0;
    // The lookup must succeed and the value must be non-zero, so a device the cache does not know
    // counts as offline.
    return data && data->GetDvsOnline(dev, &online) == 1 && online != 0;
}

bool CNcPaneEnv::CheckChnRight(uint16_t ins, uint8_t dev, uint8_t chn, bool oldNvr, bool tell) {
    if (!m_pDc) return false;
    // Old NVRs are checked through the local rights and others through the NVR's own, each with
    // its own code for the right, so the constants must not be exchanged.
    return oldNvr ? m_pDc->CheckLocalChnPri(ins, dev, chn, kLiveRightOld, tell)
                  : m_pDc->CheckNvrChnPri(ins, dev, chn, kLiveRight, tell);
}

int CNcPaneEnv::SetPaneViewInfo(const TPaneViewInfo& entry, bool force) {
    return m_pDc ? m_pDc->SetPaneViewInfo(entry, force) : 0;
}

bool CNcPaneEnv::GetPaneViewInfo(TPaneViewInfo* entry, bool* useMinor) {
    // This returns before useMinor is written, so a caller must look at the result first or give
    // the flag a value beforehand.
    if (!m_pDc) return false;
    bool support2 = false;
    const bool ok = m_pDc->GetPaneViewInfo(entry, &support2);
    // The minor stream is used when it was asked for and the device offers it.
    *useMinor = ok && entry->IsChnMain != 1 && support2;
    return ok;
}

std::string CNcPaneEnv::ChnDisplayName(uint16_t ins, uint8_t dev, uint8_t chn) const {
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    // The cache takes the channel before the device, the reverse of this method's own parameters.
    // Both are uint8_t, so the compiler would not notice them being swapped.
    if (!data || data->GetEncChnInfo(chn, dev, rec) != 1) return std::string();
    return CNcGlobal::GetChnDisplayName(rec);
}

std::string CNcPaneEnv::ChnName(uint16_t ins, uint8_t dev, uint8_t chn) const {
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    if (!data || data->GetEncChnInfo(chn, dev, rec) != 1) return std::string();
    return CNcGlobal::GetChnName(rec);
}

std::string CNcPaneEnv::LangText(CTextNo text) const {
    // The hook may be left unset, and the text is then empty.
    return m_tHooks.langText ? m_tHooks.langText(text) : std::string();
}

std::string CNcPaneEnv::ErrorText(uint32_t code) const {
    return m_pGlobal ? m_pGlobal->GetTxtResource(code) : std::string();
}

bool CNcPaneEnv::MemoryOk() { return CNcGlobal::LogMemoryStatus(); }

uint32_t CNcPaneEnv::TickCount() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed. The cast wraps the value
    // after about 49.7 days, but unsigned differences stay right across the wrap: from 4294967290
    // to 10 is 16 ms.
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool CNcPaneEnv::AudioClosed() const { return m_pGlobal && m_pGlobal->GetAudioClose(); }

uint16_t CNcPaneEnv::MediaPortBase() const { return m_pGlobal ? m_pGlobal->m_wRcvPortBase : 0; }

int CNcPaneEnv::ProbeVideoPort(uint16_t port) { return ProbeUdpPort(port); }

bool CNcPaneEnv::QueueDelayedBrowse(int pane, uint16_t ins, uint8_t dev, uint8_t chn, bool major, bool changeAlways) {
    return m_tHooks.queueBrowse && m_tHooks.queueBrowse(pane, ins, dev, chn, major, changeAlways);
}

bool CNcPaneEnv::GetEncChnInfo(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t out[16]) const {
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    if (!data || data->GetEncChnInfo(chn, dev, rec) != 1) return false;
    // Only the first 16 bytes of the record are handed out. The size is written out because an
    // array parameter is really a pointer, and sizeof would give the pointer's size.
    memcpy(out, rec, 16);
    return true;
}

bool CNcPaneEnv::GetPortEntry(uint16_t ins, int wndId, TDevChnNo* out) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    TNcChnPort port{};
    // The sign is tested before the cast, as -1 would otherwise turn into the index 4294967295.
    if (!data || wndId < 0 || data->GetChnMediaAddr((uint32_t)wndId, &port) != 1) return false;
    // The port-table entry names the client's address and the window's first port.
    *out = TDevChnNo{};
    out->tDevNo.byDevId = port.byConnByte;
    out->tDevNo.byDevType = port.byFour;
    out->tDevNo.byModelIdx = port.byThree;
    out->tDevNo.byChnNum = port.byChannel;
    out->bValid = 1;
    out->ChnIdx = (uint8_t)wndId;
    out->dwReserved8 = port.dwLocalIp;
    out->wReserved12 = port.wFirstPort;
    return true;
}

bool CNcPaneEnv::GetDvsBaseInfo(uint16_t ins, uint8_t dev, TDevChnNo* chnBase) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    TDevInfo info;
    if (!data || data->GetDvsBaseInfo(dev, &info) != 1) return false;
    *chnBase = TDevChnNo{};
    chnBase->tDevNo = info.tDevNo;
    // Here dwReserved8 carries the device's address, which DeviceAddress reads back; in
    // GetPortEntry the same field holds the client's address.
    chnBase->dwReserved8 = info.dwIpAddr;
    return true;
}

bool CNcPaneEnv::GetShowMargins(uint16_t ins, TShowMargins* out) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    if (!data || !out) return false;
    uint32_t m[4] = {};
    // The four values arrive as top, bottom, left, right, not in the order of a RECT: 1, 2, 3, 4
    // means top 1, bottom 2, left 3, right 4.
    data->GetShowMargins(m);
    out->top = int(m[0]);
    out->bottom = int(m[1]);
    out->left = int(m[2]);
    out->right = int(m[3]);
    return true;
}

uint32_t CNcPaneEnv::NvrAddress(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    return data ? data->GetNvrIp() : 0;
}

uint32_t CNcPaneEnv::DeviceAddress(uint16_t ins, uint8_t dev) const {
    TDevChnNo base{};
    return GetDvsBaseInfo(ins, dev, &base) ? base.dwReserved8 : 0;
}

bool CNcPaneEnv::GetConPortBase(uint16_t ins, uint16_t* base) {
    CNcNvrData* nvr = Nvr(ins);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    uint8_t rec[6] = {};
    // Dispatcher calls report success with 0, whereas the cache getters used elsewhere in this
    // class report it with 1.
    if (!disp || disp->GetNcConPortInfo30(rec) != 0) return false;
    // The port base is the first two bytes of the six-byte record, taken in the machine's own byte
    // order.
    memcpy(base, rec, sizeof *base);
    return true;
}

TPaneSocksRelay CNcPaneEnv::Socks5(uint16_t ins, int wndId) const {
    TPaneSocksRelay r;
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    TNcSock5Block block{};
    // Without a proxy the result goes back as constructed, and callers tell the cases apart by
    // bUsed.
    if (!data || data->GetConnProxyBlock(&block) != 1 || !block.dwUseProxy) return r;
    r.bUsed = true;
    r.dwProxyIp = block.dwProxyIp;
    uint16_t relay[4] = {};
    // A proxy in use is reported even when this window has no relay ports; the two port fields
    // then keep their initial values. Of the four ports returned, the second serves video and the
    // fourth audio.
    if (wndId >= 0 && data->GetChnRelayPorts((uint32_t)wndId, relay) == 1) {
        r.wVideoRelayPort = relay[1];
        r.wAudioRelayPort = relay[3];
    }
    return r;
}

void CNcPaneEnv::TryNat(uint16_t ins, uint16_t port) { NcLibStreamPortTryNat(ins, port); }

int CNcPaneEnv::StartMonitor(uint16_t ins, const TBrowseParam& param) {
    IVideoDisp* v = Video(ins);
    return v ? v->StartMonitor(param, 0) : -1;
}

int CNcPaneEnv::StopMonitor(uint16_t ins, const TBrowseParam& param) {
    IVideoDisp* v = Video(ins);
    return v ? v->StopMonitor(param, 0) : -1;
}

int CNcPaneEnv::SendKeyFrameCmd(uint16_t ins, const TDevChnNo& chn) {
    IVideoDisp* v = Video(ins);
    if (!v) return -1;
    TNcChnEntry e;
    // The entry is filled byte for byte from the channel number, so the two structures must keep
    // the same layout and TDevChnNo must not become smaller than TNcChnEntry.
    memcpy((void*)&e, &chn, sizeof e);
    return v->SendKeyFrameCmd(e);
}

void CNcPaneEnv::PostPaneRefresh(int pane) {
    if (m_tHooks.postPaneRefresh) m_tHooks.postPaneRefresh(pane);
}

void CNcPaneEnv::ClearViewFlag(uint16_t ins, uint8_t dev) {
    if (CNcNvrData* nvr = Nvr(ins)) nvr->ClearViewFlag(dev);
}

bool CNcPaneEnv::NvrReducesVideoRate(uint16_t ins) {
    CNcNvrData* nvr = Nvr(ins);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    uint8_t base[119] = {};
    // The answer is the upper half of byte 118, the last one the buffer holds: 0x10 gives 1 and so
    // true, 0x0F gives 0 and so false. A failed read also counts as false.
    return disp && disp->GetSystemParam(0, base, sizeof base) == 0 && (base[118] >> 4) != 0;
}

int CNcPaneEnv::ReduceVideoRate(uint16_t ins, const TNcChnEntry& chn) {
    CNcNvrData* nvr = Nvr(ins);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    if (!disp) return -1;
    uint32_t rec[2];
    // The dispatcher takes the entry as two 32-bit words, so its first eight bytes are copied
    // rather than reached through a cast pointer, which could break alignment and aliasing rules.
    memcpy(rec, &chn, sizeof rec);
    return disp->ReduceVideoRate(rec);
}

std::string CNcPaneEnv::NvrName(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    return nvr ? std::string(nvr->NvrName) : std::string();
}

bool CNcPaneEnv::HasDataCache(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    return nvr && nvr->GetLibData();
}

int CNcPaneEnv::ProfileSetInt(const char* key) const {
    if (!m_pGlobal || !m_pGlobal->Profile()) return 0;
    return m_pGlobal->Profile()->GetInt(key, "Set", 0);
}

int CNcPaneEnv::SwitchMonitor(uint16_t ins, const TBrowseParam& param) {
    IVideoDisp* v = Video(ins);
    return v ? v->SwitchMonitor(param, 0) : -1;
}

bool CNcPaneEnv::DvsHasMinorStream(uint16_t ins, uint8_t dev, std::string* name) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    TDevFullInfo info;
    // An unknown device leaves name untouched, while a known one without a minor stream also gives
    // false but has its name filled in.
    if (!data || data->GetDvsInfo(dev, &info) != 1) return false;
    *name = info.tInfo.achAlias;
    return info.tInfo.bySupport2Stream == 1;
}

bool CNcPaneEnv::DvsInList(uint16_t ins, uint8_t dev) const {
    CNcNvrData* nvr = Nvr(ins);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    return data && data->IsEncIdExist(dev) == 1;
}

int CNcPaneEnv::NvrInsOfLocalId(uint16_t localId) const {
    // Goes the opposite way to NvrLocalId. That method answers 0 for an absent NVR, so 0 is not
    // looked up here and gives -1, as does an NVR whose instance number is invalid.
    CNcNvrData* nvr = m_pDc && localId ? m_pDc->FindNvrDataById((uint8_t)localId) : nullptr;
    return nvr && nvr->m_byInsId != NC_INVALID_INS ? nvr->m_byInsId : -1;
}

bool CNcPaneEnv::SchemeRollFlag() const { return m_pDc && m_pDc->m_dwCycleRunning != 0; }

// PaneCycle answers 0 when it has no cycle to name, and passing that on here gives null instead of
// a lookup.
const TCycleInfo* CNcPaneEnv::GetCycle(uint8_t id) { return m_pDc && id ? m_pDc->GetCycle(id) : nullptr; }

uint8_t CNcPaneEnv::PaneCycle(int pane) const {
    return m_pDc && pane >= 0 && pane < 64 ? m_pDc->m_abyPaneCycle[pane] : 0;
}

void CNcPaneEnv::SetPaneCycle(int pane, uint8_t id) {
    // The table is used for panes 0 to 63; a write for another pane is dropped, just as PaneCycle
    // reads 0 for it.
    if (m_pDc && pane >= 0 && pane < 64) m_pDc->m_abyPaneCycle[pane] = id;
}

void CNcPaneEnv::SaveCycleState() {
    if (m_pDc) m_pDc->SchSaveAllCycleChn();
}

void CNcPaneEnv::ShowMessage(CTextNo text) {
    if (m_tHooks.messageBox) m_tHooks.messageBox(text, false);
}

// The second argument makes the hook ask a question instead of showing a message. Only an answer
// of 1 counts as yes, so without a hook the answer is no.
bool CNcPaneEnv::AskYesNo(CTextNo text) { return m_tHooks.messageBox && m_tHooks.messageBox(text, true) == 1; }

std::vector<uint32_t> CNcPaneEnv::NvrTreeChannels(int pane, uintptr_t nvr) {
    return m_tHooks.nvrTreeChannels ? m_tHooks.nvrTreeChannels(pane, nvr) : std::vector<uint32_t>();
}

std::vector<uint32_t> CNcPaneEnv::GroupChannels(int32_t groupId) {
    std::vector<uint32_t> out;
    if (!m_pDc) return out;
    // Only members entered by the current user are taken. Each is packed into one number with the
    // NVR in bits 16 to 23, the device in bits 8 to 15 and the channel in bits 0 to 7, so NVR 2,
    // device 5, channel 3 gives 0x020503. The masks keep a larger number from spilling into its
    // neighbour.
    for (const TGroupEncDetail& m : m_pDc->GetEncGroupMembers())
        if (m.GroupID == groupId && m.UserID == m_pDc->m_tCurUser.NcUserId)
            out.push_back((uint32_t)(m.NvrID & 0xFF) << 16 | (uint32_t)(m.DevID & 0xFF) << 8 |
                          (uint32_t)(m.ChnID & 0xFF));
    return out;
}

int CNcPaneEnv::FitPaneCountToLayout(int pane, int count, int* variant) {
    *variant = 1;
    // Without a hook the wanted count is returned unchanged together with variant 1, which is set
    // beforehand so that the caller finds a value there either way.
    return m_tHooks.fitPaneCount ? m_tHooks.fitPaneCount(pane, count, variant) : count;
}

void CNcPaneEnv::SetSchemeStyle(int pane, int count, int variant) {
    (void)pane;
    if (m_pDc) m_pDc->SetSchemeStyle(0, (uint32_t)count, 0, (uint8_t)variant);
}

void CNcPaneEnv::StartDelayBrowseTimer(int pane) {
    if (m_tHooks.startDelayBrowseTimer) m_tHooks.startDelayBrowseTimer(pane);
}

int CNcPaneEnv::LocalRecordCount() const {
    // The hook's count, when there is a hook, replaces the recorder class's own count and is not
    // added to it.
    return m_tHooks.localRecordCount ? m_tHooks.localRecordCount() : CMonitorLoaclRecoder::RunningCount();
}

std::string CNcPaneEnv::RecordFolder() const { return m_pDc ? std::string(m_pDc->m_szRecPath) : std::string(); }

std::string CNcPaneEnv::PictureFolder() const { return m_pDc ? std::string(m_pDc->m_szPicPath) : std::string(); }

bool CNcPaneEnv::CreateDirs(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code decides, not the return value of create_directories, which is false as well
    // when the folder already exists. Passing ec also keeps file system errors from being thrown
    // as exceptions.
    return !ec;
}

uint64_t CNcPaneEnv::FreeMegabytes(const std::string& folder) const {
    struct statvfs st {};
    if (folder.empty() || statvfs(folder.c_str(), &st) != 0) return 0;
    // The cast makes the product 64 bits wide, and the multiplication is done before the shift:
    // 262144 free blocks of 4096 bytes are 1073741824 bytes, or 1024 MB. f_bavail counts the
    // blocks open to ordinary users, leaving out those reserved for root. A result of 0 can mean a
    // full disk or a folder that could not be queried.
    return (uint64_t)st.f_bavail * st.f_frsize >> 20;
}

void CNcPaneEnv::PostRecorderState(const TPaneRecorderState& state) {
    if (m_tHooks.postRecorderState) m_tHooks.postRecorderState(state);
}

/*
 * Answers a live pane's questions by walking from the main window to its data centre, on to the
 * NVR object of an instance number, and from there to that NVR's library data or video dispatcher.
 * The walk is repeated on every call, so no NVR pointer is held between calls. A missing step ends
 * in a neutral answer such as null, 0, false, -1 or an empty text, which lets a pane ask about an
 * NVR that is not there. View requests go out through the dispatcher, while refreshes and recorder
 * states are posted to the main window.
 */
#include "client/app/main_pane_env.h"

#include <sys/statvfs.h>

#include <cstring>
#include <filesystem>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/monitor_local_recorder.h"
#include "client/liveview/pane_ports.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/nvr_tree_items.h"
#include "client/monitor/pane_split.h"
#include "client/uikit/nvr_message_box.h"
#include "nvrlink/core/disp_event.h"
#include "nvrlink/core/disp_interfaces.h"
#include "nvrlink/core/disp_records.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_data.h"

namespace {

constexpr int kLoginModeP2p = 2;
constexpr uint16_t kLiveRightLocal = 271;
constexpr uint16_t kLiveRightNvr = 2;

}  // namespace

// Instance numbers outside 1 to 254, such as 0 or 255, give null without asking the data centre.
// Lib and Video both go through here, so their callers need no range check of their own.
CNcNvrData* CMainPaneEnv::Nvr(uint16_t ins) const {
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    return dc && ins >= 1 && ins <= 254 ? dc->GetNvrData(ins) : nullptr;
}

CNCLibData* CMainPaneEnv::Lib(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    return nvr ? nvr->GetLibData() : nullptr;
}

IVideoDisp* CMainPaneEnv::Video(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    IVideoDisp* video = m ? m->GetVideoDisp() : nullptr;
    // The live-view replies of the NVR come to the main window, which hands them to the pane.
    if (video && m_pFrame) {
        // The handle is looked for in the 32 slots first, since this runs before each request and
        // would otherwise register the window again and again. A dispatcher without IDispEvent
        // leaves ev null: the loop ends at once and the dispatcher is returned unregistered.
        auto* ev = dynamic_cast<IDispEvent*>(video);
        uintptr_t wnd = reinterpret_cast<uintptr_t>(m_pFrame->GetHWND());
        bool known = false;
        for (uint32_t i = 0; ev && i < 32 && !known; ++i) known = ev->GetWnd(i) == wnd;
        if (ev && !known) ev->SetWnd(wnd);
    }
    return video;
}

bool CMainPaneEnv::HasMainWindow() const { return m_pFrame && m_pFrame->DataCenter(); }
bool CMainPaneEnv::NvrExists(uint16_t ins) const { return Nvr(ins) != nullptr; }

int CMainPaneEnv::ConnectState(uint16_t ins) const {
    CNCLibData* lib = Lib(ins);
    return lib ? lib->GetConnState() : 0;
}

uint16_t CMainPaneEnv::NvrVersion(uint16_t ins) const {
    CNCLibData* lib = Lib(ins);
    return lib ? lib->GetNvrVersion() : 0;
}

uint16_t CMainPaneEnv::NvrLocalId(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    return nvr ? nvr->NcNvrId : 0;
}

bool CMainPaneEnv::IsTypeCode20Or33(uint16_t ins) const {
    CNCLibData* lib = Lib(ins);
    return lib && (lib->GetTypeCode() == 20 || lib->GetTypeCode() == 33);
}

bool CMainPaneEnv::IsP2PConnected(uint16_t ins) const {
    CNcNvrData* nvr = Nvr(ins);
    // Decided by the login mode kept in the NVR object; the connection state is not consulted.
    return nvr && nvr->DefaultLoginMode == kLoginModeP2p;
}

bool CMainPaneEnv::IsDvsOnline(uint16_t ins, uint8_t dev) const {
    CNCLibData* lib = Lib(ins);
    uint32_t online = 0;
    // Both the lookup and the flag it fills must succeed: a device the library cannot find counts
    // as offline.
    return lib && lib->GetDvsOnline(dev, &online) && online;
}

// The caller's oldNvr flag picks the table: the local rights with right 271, or the NVR's rights
// with right 2. Without a data centre the channel is refused.
bool CMainPaneEnv::CheckChnRight(uint16_t ins, uint8_t dev, uint8_t chn, bool oldNvr) {
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    if (!dc) return false;
    return oldNvr ? dc->CheckLocalChnPri(ins, dev, chn, kLiveRightLocal, false)
                  : dc->CheckNvrChnPri(ins, dev, chn, kLiveRightNvr, false);
}

int CMainPaneEnv::SetPaneViewInfo(const TPaneViewInfo& entry, bool force) {
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    return dc ? dc->SetPaneViewInfo(entry, force) : 0;
}

bool CMainPaneEnv::GetPaneViewInfo(TPaneViewInfo* entry, bool* useMinor) {
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    return dc && dc->GetPaneViewInfo(entry, useMinor);
}

std::string CMainPaneEnv::ChnDisplayName(uint16_t ins, uint8_t dev, uint8_t chn) const {
    return NcEncChnName(Lib(ins), dev, chn);
}

TDevChnNo NcChnPortAddress(const TNcChnPort& port) {
    // The connection byte and the kind values 4 and 3 in the device part, the entry's
    // channel, the local address at byte 8 and its first receive port at byte 12.
    TDevChnNo out{};
    out.tDevNo.byDevId = port.byConnByte;
    out.tDevNo.byDevType = port.byFour;
    out.tDevNo.byModelIdx = port.byThree;
    out.bValid = 1;
    out.ChnIdx = port.byChannel;
    out.dwReserved8 = port.dwLocalIp;
    out.wReserved12 = port.wFirstPort;
    return out;
}

// The alias is used both when the channel record cannot be read and when its name is empty; with
// no library or no device record the result is an empty text.
std::string NcEncChnName(CNCLibData* lib, uint8_t dev, uint8_t chn) {
    // The channel name stands at bytes 26..61 of the channel record; a channel without a
    // name shows its device's alias.
    constexpr size_t kNameAt = 26, kNameLen = 36;
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    if (lib && lib->GetEncChnInfo(chn, dev, rec)) {
        const char* name = reinterpret_cast<const char*>(rec + kNameAt);
        // A name that fills all 36 bytes has no terminator, so the length is bounded here instead
        // of trusting a closing zero.
        if (*name) return std::string(name, strnlen(name, kNameLen));
    }
    TDevInfo info;
    if (!lib || !lib->GetDvsBaseInfo(dev, &info)) return std::string();
    std::string alias(info.achAlias, strnlen(info.achAlias, sizeof info.achAlias));
    // Channel indexes count from 0 but are shown from 1: index 0 of a device "Gate" with four
    // channels reads "Gate-1", while a device with one channel stays "Gate".
    if (lib->CountEncChnOfDev(dev) > 1) alias += "-" + std::to_string(chn + 1);
    return alias;
}

std::string CMainPaneEnv::LangText(uint32_t number) const {
    // The lookup may give null, from which a std::string must not be built.
    const char* t = CPaintManagerUI::GetLangString(int(number));
    return t ? t : "";
}

std::string CMainPaneEnv::ErrorText(uint32_t code) const {
    return g_pNcGlobal ? g_pNcGlobal->GetTxtResource(code) : std::string();
}

uint32_t CMainPaneEnv::TickCount() { return GetTickCount(); }
bool CMainPaneEnv::AudioClosed() const { return g_pNcGlobal && g_pNcGlobal->GetAudioClose(); }
uint16_t CMainPaneEnv::MediaPortBase() const { return g_pNcGlobal ? g_pNcGlobal->m_wRcvPortBase : 0; }
int CMainPaneEnv::ProbeVideoPort(uint16_t port) { return ProbeUdpPort(port); }

// Hands out only the first 16 bytes of the channel record, so out must have room for 16. On
// failure out is left as it was.
bool CMainPaneEnv::GetEncChnInfo(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t out[16]) const {
    CNCLibData* lib = Lib(ins);
    uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
    if (!lib || !lib->GetEncChnInfo(chn, dev, rec)) return false;
    std::memcpy(out, rec, 16);
    return true;
}

bool CMainPaneEnv::GetPortEntry(uint16_t ins, int wndId, TDevChnNo* out) const {
    CNCLibData* lib = Lib(ins);
    TNcChnPort port{};
    // The sign is tested before the cast: -1 would otherwise become window id 4294967295.
    if (!lib || wndId < 0 || !lib->GetChnMediaAddr(uint32_t(wndId), &port)) return false;
    *out = NcChnPortAddress(port);
    return true;
}

bool CMainPaneEnv::GetDvsBaseInfo(uint16_t ins, uint8_t dev, TDevChnNo* chnBase) const {
    CNCLibData* lib = Lib(ins);
    TDevInfo info;
    if (!lib || !lib->GetDvsBaseInfo(dev, &info)) return false;
    // Only the device part is written; the channel, address and port fields of chnBase keep what
    // the caller put there.
    chnBase->tDevNo = info.tDevNo;
    return true;
}

uint32_t CMainPaneEnv::NvrAddress(uint16_t ins) const {
    CNCLibData* lib = Lib(ins);
    TNcConInfo info{};
    return lib && lib->GetConnInfo(&info) ? info.dwNVRIP : 0;
}

uint32_t CMainPaneEnv::DeviceAddress(uint16_t ins, uint8_t dev) const {
    CNCLibData* lib = Lib(ins);
    TDevInfo info;
    return lib && lib->GetDvsBaseInfo(dev, &info) ? info.dwIpAddr : 0;
}

bool CMainPaneEnv::GetConPortBase(uint16_t ins, uint16_t* base) {
    CNCLibData* lib = Lib(ins);
    if (!lib) return false;
    *base = lib->GetNvrPort();
    return true;
}

// An unused proxy gives back the relay as constructed. The proxy address and the ports are fetched
// separately, so the two can succeed independently.
TPaneSocksRelay CMainPaneEnv::Socks5(uint16_t ins, int wndId) const {
    TPaneSocksRelay relay;
    CNCLibData* lib = Lib(ins);
    TNcSock5Block block{};
    if (!lib || !lib->GetConnProxyBlock(&block) || !block.dwUseProxy) return relay;
    relay.bUsed = true;
    relay.dwProxyIp = block.dwProxyIp;
    uint16_t ports[4] = {};
    // Of the four ports, index 1 serves video and index 3 audio. If this lookup fails or wndId is
    // negative, bUsed is still true and the ports keep their initial values, so a caller must not
    // take bUsed as proof of usable ports.
    if (wndId >= 0 && lib->GetChnRelayPorts(uint32_t(wndId), ports)) {
        relay.wVideoRelayPort = ports[1];
        relay.wAudioRelayPort = ports[3];
    }
    return relay;
}

void CMainPaneEnv::TryNat(uint16_t ins, uint16_t port) { NcLibStreamPortTryNat(ins, port); }

// Without a dispatcher the result is -1 and no request is made. Fetching the dispatcher through
// Video also registers the main window, so the reply has somewhere to go. StopMonitor and
// SwitchMonitor work the same way.
int CMainPaneEnv::StartMonitor(uint16_t ins, const TBrowseParam& param) {
    IVideoDisp* video = Video(ins);
    return video ? video->StartMonitor(param, param.tDst.ChnIdx) : -1;
}

int CMainPaneEnv::StopMonitor(uint16_t ins, const TBrowseParam& param) {
    IVideoDisp* video = Video(ins);
    return video ? video->StopMonitor(param, param.tDst.ChnIdx) : -1;
}

int CMainPaneEnv::SendKeyFrameCmd(uint16_t ins, const TDevChnNo& chn) {
    IVideoDisp* video = Video(ins);
    if (!video) return -1;
    TNcChnEntry entry;
    // Keeps the copy below from reading past the end of chn. It compares sizes only, so the
    // leading fields of both types must also stay in the same order when either is changed.
    static_assert(sizeof entry <= sizeof chn, "a channel entry is the head of a channel address");
    std::memcpy(static_cast<void*>(&entry), &chn, sizeof entry);
    return video->SendKeyFrameCmd(entry);
}

// The pane number is dropped and the message carries no data, so its receiver cannot tell which
// pane asked. Posting returns before the message is handled.
void CMainPaneEnv::PostPaneRefresh(int) {
    if (m_pFrame) ::PostMessageA(m_pFrame->GetHWND(), WM_NC_PTZ_REFRESH, 0, 0);
}

int CMainPaneEnv::ProfileSetInt(const char* key) const {
    CNcDataProfile* profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
    return profile ? profile->GetInt(key, "Set", 0) : 0;
}

int CMainPaneEnv::SwitchMonitor(uint16_t ins, const TBrowseParam& param) {
    IVideoDisp* video = Video(ins);
    return video ? video->SwitchMonitor(param, param.tDst.ChnIdx) : -1;
}

// The name is filled even when the answer is false for lack of a second stream, so the caller can
// still name the device. An unknown device also gives false but leaves name untouched. Pass null
// when the name is not wanted.
bool CMainPaneEnv::DvsHasMinorStream(uint16_t ins, uint8_t dev, std::string* name) const {
    CNCLibData* lib = Lib(ins);
    TDevInfo info;
    if (!lib || !lib->GetDvsBaseInfo(dev, &info)) return false;
    if (name) name->assign(info.achAlias, strnlen(info.achAlias, sizeof info.achAlias));
    return info.bySupport2Stream != 0;
}

bool CMainPaneEnv::DvsInList(uint16_t ins, uint8_t dev) const {
    CNCLibData* lib = Lib(ins);
    TDevInfo info;
    return lib && lib->GetDvsBaseInfo(dev, &info);
}

int CMainPaneEnv::NvrInsOfLocalId(uint16_t localId) const {
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    CNcNvrData* nvr = dc ? dc->FindNvrDataById(uint8_t(localId)) : nullptr;
    // An NVR that is found but holds no valid instance number is reported as -1, the same as one
    // that is not found.
    return nvr && nvr->m_byInsId != NC_INVALID_INS ? nvr->m_byInsId : -1;
}

const TCycleInfo* CMainPaneEnv::GetCycle(uint8_t id) {
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    return dc ? dc->GetCycle(id) : nullptr;
}

void CMainPaneEnv::SaveCycleState() {
    if (CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr) dc->SchSaveAllCycleChn();
}

void CMainPaneEnv::ShowMessage(uint32_t textNumber) {
    if (!m_pFrame) return;
    ShowNvrMessageBox(m_pFrame->GetHWND(), 255, LangText(textNumber).c_str(), LangText(168).c_str(), MB_TASKMODAL);
}

// Without a main window the answer is no, so whatever waits on a yes does not go ahead.
bool CMainPaneEnv::AskYesNo(uint32_t textNumber) {
    return m_pFrame && ShowNvrMessageBox(m_pFrame->GetHWND(), 255, LangText(textNumber).c_str(), "NVR",
                                         MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
}

// Finds the NVR's row by its key and collects its direct encoder children. The mask drops the
// state byte, so a key of 0x01020304 gives 0x020304: instance 2, device 3, channel 4. A missing
// tree gives an empty list.
std::vector<uint32_t> CMainPaneEnv::NvrTreeChannels(int, uintptr_t nvr) {
    std::vector<uint32_t> out;
    CMonitorListUI* tree = m_pFrame ? m_pFrame->GetDevTree() : nullptr;
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (!node || node->type != DEVTREE_NODE_NVR || node->key != nvr) continue;
        // A device node's key: state, instance, device and channel bytes.
        for (TDevTreeNode* child : node->children)
            if (child->type == DEVTREE_NODE_ENC) out.push_back(uint32_t(child->key) & 0xFFFFFFu);
    }
    return out;
}

std::vector<uint32_t> CMainPaneEnv::GroupChannels(int32_t groupId) {
    std::vector<uint32_t> out;
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    if (!dc) return out;
    TNcUserInfo user{};
    // Members are matched on the user as well as on the group, so another user's entries under the
    // same group number are left out. A member with NvrID 1, DevID 2 and ChnID 3 is packed as
    // 0x010203.
    dc->GetCurUserInfo(&user);
    for (const TGroupEncDetail& m : dc->GetEncGroupMembers())
        if (m.GroupID == groupId && m.UserID == user.NcUserId)
            out.push_back(uint32_t(m.NvrID & 0xFF) << 16 | uint32_t(m.DevID & 0xFF) << 8 | uint32_t(m.ChnID & 0xFF));
    return out;
}

int CMainPaneEnv::FitPaneCountToLayout(int, int count, int* variant) {
    // Starts at the requested count, which therefore stands if the layout function writes nothing.
    // The leading :: below selects the free function; without it the name would resolve to this
    // member.
    int fitted = count;
    ::FitPaneCountToLayout(variant, count, &fitted);
    return fitted;
}

// The pane number is ignored and the style goes to entry 0, the entry
// CMainLivePage::RestoreSavedLayout reads back.
void CMainPaneEnv::SetSchemeStyle(int, int count, int variant) {
    if (CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr)
        dc->SetSchemeStyle(0, uint32_t(count), 0, uint8_t(variant));
}

int CMainPaneEnv::LocalRecordCount() const { return CMonitorLoaclRecoder::RunningCount(); }

std::string CMainPaneEnv::RecordFolder() const {
    CNcLocalDataCenter* dc = m_pFrame ? m_pFrame->DataCenter() : nullptr;
    char path[1024] = {};
    return dc && dc->GetRecPath(path) ? std::string(path) : std::string();
}

bool CMainPaneEnv::CreateDirs(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder itself is tested, not the result of the creation, which is false for a folder
    // that already exists. A plain file of that name gives false.
    return std::filesystem::is_directory(folder, ec);
}

uint64_t CMainPaneEnv::FreeMegabytes(const std::string& folder) const {
    struct statvfs st {};
    if (statvfs(folder.c_str(), &st) != 0) return 0;
    // Counts the blocks open to ordinary users, widened to 64 bits before multiplying. 262144 free
    // blocks of 4096 bytes give 1024; less than one megabyte rounds down to 0, which is also the
    // answer when the folder cannot be queried.
    return uint64_t(st.f_bavail) * st.f_frsize / (1024u * 1024u);
}

void CMainPaneEnv::PostRecorderState(const TPaneRecorderState& state) {
    // The record is handed over with the message and freed by the main window's handler.
    auto* record = new TPaneRecorderState(state);
    // If the post fails, no handler will ever get the pointer, so it is deleted here. After a
    // successful post the record belongs to CMainLivePage::OnRecorderState and must not be
    // touched.
    if (!m_pFrame || !::PostMessageA(m_pFrame->GetHWND(), WM_NC_RECORDER_STATE, 0, reinterpret_cast<LPARAM>(record)))
        delete record;
}

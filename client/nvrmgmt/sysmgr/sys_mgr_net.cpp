// The network page: its controls, the load and save sequences and the change tracking. The
// interfaces and address checks are in sys_mgr_net_addr.cpp, the ports and the time server in
// sys_mgr_net_ports.cpp.
#include "client/nvrmgmt/sysmgr/sys_mgr_net.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/nvrmgmt/sysmgr/dlg_net_design_rules.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_ddns.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_pppoe.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_route.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/nvr_restarts.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace sysmgr_net;

namespace {

// Five digits are enough for 65535, the highest port.
constexpr int kPortEditChars = 5;
constexpr int kBandwidthMax = 2147483647;
// Ten milliseconds, in the microseconds usleep takes; SaveData and SaveNetRecords put it between
// writes to the NVR.
constexpr useconds_t kPauseUs = 10 * 1000;
// Provider numbers whose settings lie in the ddns record. Provider 5, below, has the dynPoint
// record instead; SaveDdns sends the record that belongs to the chosen number.
constexpr uint8_t kDdnsProviders[] = {3, 4, 6, 7};
constexpr uint8_t kDynPointProvider = 5;
constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;
// The value of IDYES, which a Yes/No message box returns for Yes.
constexpr int kAnswerYes = 6;
constexpr int kNoNvr = 0;
// The rows whose every control may be hidden for some NVRs.
const char* const kFoldingRows[][4] = {
    {"netcheckautonetwork", "netcheckdhcp"},
    {"netlabelconnectport", "netncconnectport", "netlabelresendport", "netncresendport"},
    {"netlabelwebport", "netwebport", "netlabelmobile", "netmobileconnectport"},
    {"netlabeldownloadport", "netdownloadport"},
};

// The notifications the page takes: sender, type, handler.
struct TNetNotifyRow {
    // Name and type together pick the handler, so one control may have several rows, such as
    // "netwebport" for its text and for losing the focus.
    const char* name;
    const char* type;
    void (CNcSysMgrNet::*handler)(TNotifyUI&);
};

// The length comes from the array type, so both sides must be real arrays of equal size; a pointer
// does not compile here, which rules out comparing just a few bytes by mistake.
template <size_t N>
bool Differs(const uint8_t (&a)[N], const uint8_t (&b)[N]) {
    return std::memcmp(a, b, N) != 0;
}

}  // namespace

CNcSysMgrNet::CNcSysMgrNet(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("netparam", owner, nvrIndex), m_pTips(tips), m_load(owner, "netparam", tips, nvrIndex) {
    // The bandwidth entries carry their own number, counted from 1. It is set in both copies, so
    // it is there when the NVR's band record is not read and does not look like an edit.
    for (size_t i = 0; i < kBandEntries; ++i) {
        StoreLe32(m_tEdit.band + kBandEntryAt + i * kBandEntryLen + kBandNumberAt, uint32_t(i + 1));
        StoreLe32(m_tLoaded.band + kBandEntryAt + i * kBandEntryLen + kBandNumberAt, uint32_t(i + 1));
    }
    UpdateData(nullptr, false);
    InitPage();
}

// Gives the version and type that the page's version and group checks work with. It returns false
// and leaves *kind alone when the index is outside 1 to 128 or no such NVR is known; callers then
// stop early.
bool CNcSysMgrNet::NvrKind(TNvrKind* kind) const {
    if (m_byNvrIndex < 1 || m_byNvrIndex > 128) return false;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return false;
    kind->version = uint16_t(nvr->GetNvrVersion());
    kind->type = nvr->GetNvrType();
    return true;
}

// Null when the NVR is not known, so a caller has to allow for that.
INVRDisp* CNcSysMgrNet::Disp() const {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    return nvr ? nvr->Dispatcher() : nullptr;
}

void CNcSysMgrNet::ShowError(const char* text, const char* beside) const {
    if (m_pTips) m_pTips->ShowError(text, beside ? Find(beside) : nullptr);
}

bool CNcSysMgrNet::ContainerShown() const {
    CControlUI* c = Find("netparam");
    return c && c->IsVisible();
}

// Shows or hides a control and also remembers the choice, which FoldRows needs. A control hidden
// with plain Show still counts as shown when its row is folded.
void CNcSysMgrNet::ShowInRow(const char* name, bool shown) {
    m_mapRowShown[name] = shown;
    Show(name, shown);
}

// Hides the container of a row once each control named for it was hidden through ShowInRow. With a
// download port of 0, both its label and its edit are recorded as hidden and the row closes up.
// Call it after the ShowInRow calls, as it works from what they recorded.
void CNcSysMgrNet::FoldRows() {
    for (const auto& row : kFoldingRows) {
        // The container is the parent of the row's first control, so the controls of a row have to
        // share that parent.
        CControlUI* first = Find(row[0]);
        CControlUI* container = first ? first->GetParent() : nullptr;
        if (!container) continue;
        bool any = false;
        for (const char* name : row) {
            // Rows with fewer than four names are filled up with null pointers.
            if (!name) continue;
            const auto it = m_mapRowShown.find(name);
            any = any || it == m_mapRowShown.end() || it->second;  // never hidden: as the skin has it
        }
        container->SetVisible(any);
    }
}

bool CNcSysMgrNet::UpdateData(CControlUI*, bool) {
    // The page finds its controls by name whenever it needs them; nothing is moved here.
    return true;
}

// Sets the limits of the edits and hides what this NVR does not have. It needs the NVR's kind but
// none of its records, so it can run from the constructor, before a load.
bool CNcSysMgrNet::InitPage() {
    for (const char* name : {"netncconnectport", "netmobileconnectport", "netwebport"})
        if (CControlUI* c = Find(name))
            if (auto* edit = static_cast<CEditUI*>(c->GetInterface("Edit"))) edit->SetMaxChar(kPortEditChars);
    if (CControlUI* c = Find("netlimitbandwidth"))
        if (auto* edit = static_cast<CEditUI*>(c->GetInterface("Edit"))) {
            edit->SetNumberOnly(true);
            edit->SetAttribute("minnumber", "0");
            edit->SetAttribute("maxnumber", std::to_string(kBandwidthMax).c_str());
        }
    FillSpeeds(1);
    m_nCurTab = 0;
    m_mapTabGroup.clear();
    TNvrKind k;
    // With no NVR known the controls stay as the skin has them, and this is not a failure.
    if (!NvrKind(&k)) return true;
    const int t = k.type;
    if (IsTypeInGroup(G::C, t)) {
        for (const char* name : {"netcheckautonetwork", "netcheckdhcp", "netlabelmobile", "netmobileconnectport"})
            ShowInRow(name, false);
        Show("netpppoecfg", false);
    } else {
        const bool newer = NewFamily(t);
        // The same feature changed at different versions in the two families, hence the choice of
        // threshold by NewFamily here and in the read and save steps.
        ShowInRow("netcheckautonetwork", k.version < (newer ? kV12817 : kV12819));
        const bool mobile = k.version < (newer ? kV12817 : kV12820) || MobilePortCondition(k);
        ShowInRow("netlabelmobile", mobile);
        ShowInRow("netmobileconnectport", mobile);
        ShowInRow("netcheckdhcp", true);
        Show("netpppoecfg", true);
    }
    if (InAny(t, {G::A, G::B}))
        for (const char* name : {"horSmoothSend1", "horSmoothSend2"})
            Show(name, IsTypeInGroup(G::A2, t) && k.version >= kV12840);
    FoldRows();
    return true;
}

// Reads the records this NVR supports into r alone, without touching the page; TakeRead brings
// them in afterwards. r arrives holding the page's current records, so a record that is refused or
// not supported comes back as it was.
void CNcSysMgrNet::ReadFromNvr(IUikitNvr* nvr, INVRDisp* disp, const TNvrKind& k, TSysMgrNetRead* r) {
    const int t = k.type;
    const uint16_t v = k.version;
    TSysMgrNetRecs& e = r->edit;
    TSysMgrNetRecs& l = r->loaded;
    // GetSystemParam answers 0 for success.
    const auto get = [nvr](uint32_t type, void* buf, uint32_t len) { return nvr->GetSystemParam(type, buf, len) == 0; };
    ReadPortsAndSntp(disp, k, r);
    // The loaded copy follows only after a successful read; on a failure an edit still differs
    // from what was last known on the NVR.
    if (get(kNetType, e.net, kNetLen)) std::memcpy(l.net, e.net, kNetLen);
    if (v >= kV12840 && get(kBandType, e.band, kBandLen)) std::memcpy(l.band, e.band, kBandLen);
    if (v >= (NewFamily(t) ? kV12816 : kV12819) && get(kDdnsType, e.ddns, kDdnsLen))
        std::memcpy(l.ddns, e.ddns, kDdnsLen);
    if (v >= (NewFamily(t) ? kV12816 : kV12820) && get(kDynPointType, e.dynPoint, kDynPointLen))
        std::memcpy(l.dynPoint, e.dynPoint, kDynPointLen);
    if (get(kRouteType, e.route, kRouteLen)) std::memcpy(l.route, e.route, kRouteLen);
    get(kDownloadType, e.download, kDownloadLen);
    // Unlike the records above, this one is copied whether or not the read succeeded, so the
    // download port counts as unedited after a load.
    std::memcpy(l.download, e.download, kDownloadLen);
    ReadMobilePort(disp, k, r);
    if (UNotV(t)) {
        ReadEth(disp, 0, "获取NVR 网口0速率失败", r);
        ReadEth(disp, 1, "获取NVR 网口1速率失败", r);
    }
    if (ThreeInterfaces(t, v)) {
        if (get(kEth3Type, e.eth3, kEth3Len)) std::memcpy(l.eth3, e.eth3, kEth3Len);
        ReadEth(disp, 2, "获取NVR 网口3速率失败", r);
    }
    if (v >= kV12812) ReadFlows(disp, k, r);
}

// Takes over the answer of a load: the collected log lines first, then the records, then the
// controls. The records must be in place before ShowParam, which fills the controls from m_tEdit.
void CNcSysMgrNet::TakeRead(const TNvrKind& k, const TSysMgrNetRead& r) {
    for (const std::string& line : r.logs) UikitLogError("%s\n", line.c_str());
    m_tEdit = r.edit;
    m_tLoaded = r.loaded;
    std::memcpy(m_abyFlow, r.flow, sizeof m_abyFlow);
    // Set here but not cleared, so a later load that fails to read the port record does not undo
    // an earlier success.
    if (r.port20Read) m_bPort20Read = true;
    if (r.port30Read) m_bPort30Read = true;
    if (r.retransportResult != 0) ShowError(TSysMgrTips::ResultText(uint16_t(r.retransportResult)).c_str());
    // Port 0 means there is no download port to show; the label and the edit are then hidden and
    // their row folds away.
    const uint32_t downloadPort = LoadLe32(m_tEdit.download + kDownloadPortAt);
    ShowInRow("netlabeldownloadport", downloadPort != 0);
    ShowInRow("netdownloadport", downloadPort != 0);
    if (downloadPort != 0)
        if (CControlUI* c = Find("netdownloadport")) c->SetText(std::to_string(downloadPort).c_str());
    for (int slot = 0; slot < kInterfaces; ++slot) {
        // The third interface is slot 2 on the page but group 3 for GroupEntry, so the slots 0, 1,
        // 2 go to groups 0, 1, 3. For each, entries 2 and 3 are looked at, and an address counts
        // as enabled when it is not zero.
        const int group = slot == 2 ? 3 : slot;
        for (int k2 = 0; k2 < 2; ++k2) m_abAddrEnabled[slot][k2] = LoadBe32(GroupEntry(group, k2 + 2)) != 0;
    }
    // The controls' change notifications during the show store values but mark nothing.
    m_bUpdating = true;
    ShowParam(k);
    m_bUpdating = false;
    // What the answer filled in is what was loaded, not an edit.
    SetChannel(0);
}

// Fills the controls from m_tEdit and shows those that the NVR's version and type call for.
// FoldRows comes last, when the shown state of the row controls has been recorded.
void CNcSysMgrNet::ShowParam(const TNvrKind& k) {
    const uint16_t v = k.version;
    ShowInRow("netlabelconnectport", v >= kV5120);
    ShowInRow("netncconnectport", v >= kV5120);
    for (const char* name : {"netlabelresendport", "netncresendport", "netwebport", "netlabelwebport"})
        ShowInRow(name, v >= kV7680);
    Show("netstreamctrl", v >= kV12812);
    if (IsTypeInGroup(G::P, k.type)) {
        for (const char* name : {"netlabelspeed", "netspeed", "netstreamctrl"}) Show(name, false);
        if (CControlUI* c = Find("whyisblank")) c->SetFixedWidth(255);
    }
    LayoutInterfaces(k);
    // The earlier value is put back afterwards instead of false, because TakeRead has already set
    // the flag and still needs it when this block ends.
    const bool updating = m_bUpdating;
    m_bUpdating = true;
    if (auto* ip = static_cast<CDuiIPAddress*>(Find("netgateway") ? Find("netgateway")->GetInterface("DuiIpAddress")
                                                                  : nullptr)) {
        const uint32_t a = LoadBe32(m_tEdit.net + kGatewayAt);
        ip->SetIP(BYTE(a >> 24), BYTE(a >> 16), BYTE(a >> 8), BYTE(a));
    }
    if (auto* ip = static_cast<CDuiIPAddress*>(Find("netdnsserver") ? Find("netdnsserver")->GetInterface("DuiIpAddress")
                                                                    : nullptr)) {
        const uint32_t a = LoadBe32(m_tEdit.net + kDnsAt);
        ip->SetIP(BYTE(a >> 24), BYTE(a >> 16), BYTE(a >> 8), BYTE(a));
    }
    m_bUpdating = updating;
    if (CControlUI* c = Find("netsntpserver")) {
        const uint32_t a = LoadBe32(m_tEdit.net + kSntpAt);
        char text[16];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
        // The time server's edit has a flag of its own, raised just around the page's own SetText.
        m_bSntpUpdating = true;
        c->SetText(text);
        m_bSntpUpdating = false;
    }
    SetChecked("netcheckautonetwork", m_tEdit.net[kAutoNetAt] == 1);
    SetChecked("netcheckdhcp", m_tEdit.net[kDhcpAt] == 1);
    ShowPorts(k);
    SetChecked("netcheckretransport", m_tEdit.retransport != 0);
    if (v > kV12801)
        if (CControlUI* c = Find("netmobileconnectport")) {
            m_bUpdating = true;
            c->SetText(std::to_string(m_tEdit.mobilePort).c_str());
            m_bUpdating = updating;
        }
    ShowInterface();
    Show("netstreamctrl", false);
    FoldRows();
}

// Starts a load and returns at once; true does not mean that the records are there. The first
// function reads into the state, and the second hands the result to TakeRead. Until then Loading()
// holds and SaveData refuses.
bool CNcSysMgrNet::LoadData(CControlUI*) {
    TNvrKind k;
    if (NvrKind(&k)) {
        IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
        INVRDisp* disp = Disp();
        TSysMgrNetRead state;
        // The read starts from the page's present records, which is what lets a failed read keep
        // the old values.
        state.edit = m_tEdit;
        state.loaded = m_tLoaded;
        std::memcpy(state.flow, m_abyFlow, sizeof state.flow);
        m_load.Ask<TSysMgrNetRead>(
            std::move(state), [nvr, disp, k](TSysMgrNetRead& r) { ReadFromNvr(nvr, disp, k, &r); },
            [this, k](const TSysMgrNetRead& r) { TakeRead(k, r); });
    }
    m_bUpdating = false;
    SetChannel(0);
    return true;
}

// Compares the edited and loaded copies byte by byte and stops at the first difference, naming the
// record in the log. During a load the answer is false, as the records are about to be replaced.
bool CNcSysMgrNet::IsModified(CControlUI*) {
    if (Loading()) return false;
    const struct {
        const void* edit;
        const void* loaded;
        size_t len;
        const char* log;
    } kRecords[] = {
        {m_tEdit.sntp, m_tLoaded.sntp, kSntpLen, "[Debug] Check SNTPDomain changed\n"},
        {m_tEdit.net, m_tLoaded.net, kNetLen, "[Debug] Check NetCfg changed\n"},
        {m_tEdit.eth3, m_tLoaded.eth3, kEth3Len, "[Debug] Check Eth3Config changed\n"},
        {m_tEdit.port20, m_tLoaded.port20, kPort20Len, "[Debug] Check ConPort changed\n"},
        {m_tEdit.port30, m_tLoaded.port30, kPort30Len, "[Debug] Check ConPort30 changed\n"},
        {&m_tEdit.mobilePort, &m_tLoaded.mobilePort, sizeof(uint16_t), "[Debug] Check MobilePhonePort changed\n"},
        {&m_tEdit.retransport, &m_tLoaded.retransport, sizeof(uint32_t), "[Debug] Check Retransport changed\n"},
        {m_tEdit.download, m_tLoaded.download, kDownloadLen, "[Debug] Check Downloadport changed\n"},
        {m_tEdit.ddns, m_tLoaded.ddns, kDdnsLen, "[Debug] Check Ddns changed\n"},
        // Routes taken back from the route window would otherwise be lost without a question.
        {m_tEdit.route, m_tLoaded.route, kRouteLen, "[Debug] Check Route changed\n"},
    };
    for (const auto& r : kRecords)
        if (std::memcmp(r.edit, r.loaded, r.len) != 0) {
            UikitLogInfo("%s", r.log);
            return true;
        }
    return false;
}

bool CNcSysMgrNet::SaveDownloadPort() {
    // The NVR's other three words are kept as it holds them now; a refusal stops the save.
    if (!Differs(m_tEdit.download, m_tLoaded.download)) return true;
    // Reads the NVR's current record, changes the port in it and writes the whole back. If that
    // read fails, the port is passed over and the rest of the save goes on.
    uint8_t scratch[kDownloadLen] = {};
    if (!GetNvrCfgParam(this, kDownloadType, scratch, kDownloadLen)) return true;
    const uint32_t port = LoadLe32(m_tEdit.download + kDownloadPortAt);
    // The NVR already has this port, so no write is needed.
    if (LoadLe32(scratch + kDownloadPortAt) == port) return true;
    StoreLe32(scratch + kDownloadPortAt, port);
    if (!SetNvrCfgParam(this, kDownloadType, scratch, kDownloadLen, 1)) return false;
    // Both copies take the record as written, including the words that came from the NVR, so they
    // agree again.
    std::memcpy(m_tEdit.download, scratch, kDownloadLen);
    std::memcpy(m_tLoaded.download, scratch, kDownloadLen);
    return true;
}

// Sends the network record and, on NVRs with three interfaces, the record of the third. A change
// in either one sends both. It also decides whether the save ends with the restart question.
bool CNcSysMgrNet::SaveNetRecords(const TNvrKind& k, bool* askReboot) {
    const bool three = ThreeInterfaces(k.type, k.version);
    if (!Differs(m_tEdit.net, m_tLoaded.net) && !Differs(m_tEdit.eth3, m_tLoaded.eth3)) {
        UikitLogInfo("NetCfg no change\n");
        return true;
    }
    // The first kAddrBytes of the record and the third interface's record are what counts as an
    // address change; a change further on in the record is written without marking a restart here.
    if (std::memcmp(m_tEdit.net, m_tLoaded.net, kAddrBytes) != 0 || Differs(m_tEdit.eth3, m_tLoaded.eth3)) {
        UikitLogInfo("Ip Changed\n");
        // These NVRs are not asked to restart for new addresses. For example, a group A type below
        // kV12827 fails both halves, the first by its group and the second by its version, so the
        // page flag is set and the question follows.
        const bool quiet = (k.version > kV12818 && !InAny(k.type, {G::A, G::B, G::K})) ||
                           (k.version >= kV12827 && InAny(k.type, {G::A, G::B, G::A2}));
        if (quiet)
            *askReboot = false;
        else
            SetPageFlag(true);
    }
    if (!SetNvrCfgParam(this, kNetType, m_tEdit.net, kNetLen, 1)) {
        UikitLogError("Save NetCfg Failed\n");
        return false;
    }
    UikitLogInfo("Save NetCfg Success!\n");
    // Taken over straight after the write, so if the next record is refused, a repeated save knows
    // that this one has arrived.
    std::memcpy(m_tLoaded.net, m_tEdit.net, kNetLen);
    if (three) {
        if (!SetNvrCfgParam(this, kEth3Type, m_tEdit.eth3, kEth3Len, 1)) return false;
        std::memcpy(m_tLoaded.eth3, m_tEdit.eth3, kEth3Len);
        usleep(kPauseUs);
    }
    return true;
}

// Sends the settings of the provider chosen in the network record, and just those. An NVR too old
// for the record, or a provider number outside both sets, is a success with nothing sent.
bool CNcSysMgrNet::SaveDdns(const TNvrKind& k) {
    const uint8_t kind = m_tEdit.net[kDdnsTypeAt];
    const bool newer = NewFamily(k.type);
    // A refused block shows the NVR's reason in the error balloon (through the block write).
    if (std::find(std::begin(kDdnsProviders), std::end(kDdnsProviders), kind) != std::end(kDdnsProviders)) {
        if (k.version < (newer ? kV12816 : kV12819) || !Differs(m_tEdit.ddns, m_tLoaded.ddns)) return true;
        if (!SetNvrCfgParam(this, kDdnsType, m_tEdit.ddns, kDdnsLen, 1)) {
            UikitLogError("Save DDNS Failed \n");
            return false;
        }
        std::memcpy(m_tLoaded.ddns, m_tEdit.ddns, kDdnsLen);
    } else if (kind == kDynPointProvider) {
        if (k.version < (newer ? kV12816 : kV12820)) return true;
        // The flag from the DDNS window forces the write even when the record itself is unchanged;
        // it is cleared once the NVR has accepted it.
        if (!Differs(m_tEdit.dynPoint, m_tLoaded.dynPoint) && !m_bDynPointChanged) return true;
        if (!SetNvrCfgParam(this, kDynPointType, m_tEdit.dynPoint, kDynPointLen, 1)) {
            UikitLogError("Save DynPoint Failed \n");
            return false;
        }
        std::memcpy(m_tLoaded.dynPoint, m_tEdit.dynPoint, kDynPointLen);
        m_bDynPointChanged = false;
    }
    return true;
}

// Saves in steps and stops at the first refusal, except for the bandwidth record. Steps already
// done are not undone: their loaded copies are updated as they succeed, and the change mark stays
// set, so a repeated save goes on with what still differs.
bool CNcSysMgrNet::SaveData(CControlUI*) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    // Channel 0 means nothing was marked as changed since the last load or save.
    if (GetChannel() == 0) return true;
    // The shown addresses are brought into m_tEdit first, because the checks that follow and the
    // write work on the records.
    StoreShownAddresses();
    if (!CheckShownAddresses()) return false;
    TNvrKind k;
    if (!NvrKind(&k)) return false;
    if (!SaveDownloadPort()) return false;
    if (!CheckAllInterfaces(k)) return false;
    if (CheckDuplicateAddresses(true)) {
        ShowError(LangStr(29018));
        return false;
    }
    if (!CheckPorts(k) || !CheckPortConflicts()) return false;
    // Stands in when the page was made without tips, so that the reference below is valid on each
    // path.
    static const TSysMgrTips kNoTips;
    const TSysMgrTips& tips = m_pTips ? *m_pTips : kNoTips;
    usleep(kPauseUs);
    if (Differs(m_tEdit.route, m_tLoaded.route)) {
        if (!SetNvrCfgParam(this, kRouteType, m_tEdit.route, kRouteLen, 1)) {
            UikitLogError("Save RouteParam failed\n");
            return false;
        }
        std::memcpy(m_tLoaded.route, m_tEdit.route, kRouteLen);
    }
    usleep(kPauseUs);
    if (!SavePortsAndSntp(k)) {
        UikitLogError("Save NetParam failed\n");
        return false;
    }
    usleep(kPauseUs);
    if (!SaveMobilePort(k)) return false;
    if (UNotV(k.type) && (!WriteSpeed(0, "设置网口0 网口速率\n") || !WriteSpeed(1, "设置网口1 网口速率\n")))
        return false;
    if (k.version >= kV12812 && !WriteFlows()) return false;
    // Stays true unless SaveNetRecords finds an NVR that takes new addresses without a restart.
    bool askReboot = true;
    if (!SaveNetRecords(k, &askReboot)) return false;
    // A refused bandwidth record is logged and the save continues; the loaded copy is left alone,
    // so the next save tries it again.
    if (IsTypeInGroup(G::A2, k.type) && k.version >= kV12840 && Differs(m_tEdit.band, m_tLoaded.band)) {
        if (SetNvrCfgParam(this, kBandType, m_tEdit.band, kBandLen, 1))
            std::memcpy(m_tLoaded.band, m_tEdit.band, kBandLen);
        else
            UikitLogError("SaveNvrConfig---NVR_CONFIG_ETH_BANDWIDTH_CTL failed\n");
    }
    if (ThreeInterfaces(k.type, k.version) && !WriteSpeed(2, "设置网口3 网口速率\n")) return false;
    if (!SaveDdns(k)) return false;
    // The page flag says that some change wants a restart, such as new addresses or PPPoE
    // settings; askReboot can still hold the question back.
    if (GetPageFlag() && askReboot) {
        HWND owner = m_pOwner ? m_pOwner->GetPaintWindow() : nullptr;
        IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
        if (nvr && ShowNvrMessageBox(owner, kNoNvr, LangStr(29045), LangStr(10732), kYesNoQuestion) == kAnswerYes) {
            // The restart is noted only after the NVR has accepted the request, for which the
            // result is 0.
            if (SysMgrAwait(m_byNvrIndex, &tips, [&] { return nvr->Reboot(); }) != 0)
                UikitLogError("重启NVR失败\n");
            else
                UikitNoteNvrRestart(m_byNvrIndex);
        }
    }
    // Reached whatever the answer about the restart was, so after No the next save does not ask
    // again unless a new change sets the flag.
    SetChannel(0);
    SetPageFlag(false);
    tips.ShowSuccess(LangStr(29112));
    return true;
}

// Looks for a row with the sender's name and the notification type and calls its handler. The
// first match ends the search; false means the notification is not one of this page's. A new
// control needs a row here to be heard.
bool CNcSysMgrNet::Notify(TNotifyUI& msg) {
    using N = CNcSysMgrNet;
    static const TNetNotifyRow kRows[] = {
        {"net1", uinotify::kOpnSelectchanged, &N::OnTabSelect},
        {"net2", uinotify::kOpnSelectchanged, &N::OnTabSelect},
        {"net3", uinotify::kOpnSelectchanged, &N::OnTabSelect},
        {"netipaddress1", uinotify::kIpFiledChanged, &N::OnAddressChanged},
        {"netmask1", uinotify::kIpFiledChanged, &N::OnAddressChanged},
        {"netipaddress2", uinotify::kIpFiledChanged, &N::OnAddressChanged},
        {"netmask2", uinotify::kIpFiledChanged, &N::OnAddressChanged},
        {"netipaddress3", uinotify::kIpFiledChanged, &N::OnAddressChanged},
        {"netmask3", uinotify::kIpFiledChanged, &N::OnAddressChanged},
        {"netcheckip2", uinotify::kBnClick, &N::OnAddrEnableClick},
        {"netcheckip3", uinotify::kBnClick, &N::OnAddrEnableClick},
        {"netspeed", uinotify::kCbnItemselect, &N::OnSpeedSelect},
        {"netgateway", uinotify::kIpFiledChanged, &N::OnGatewayChanged},
        {"netdnsserver", uinotify::kIpFiledChanged, &N::OnDnsChanged},
        {"netsntpserver", uinotify::kEnTextchanged, &N::OnSntpTextChanged},
        {"netncconnectport", uinotify::kEnTextchanged, &N::OnPortTextChanged},
        {"netncresendport", uinotify::kEnTextchanged, &N::OnPortTextChanged},
        {"netmobileconnectport", uinotify::kEnTextchanged, &N::OnPortTextChanged},
        {"netwebport", uinotify::kEnTextchanged, &N::OnPortTextChanged},
        {"netdownloadport", uinotify::kEnTextchanged, &N::OnDownloadPortTextChanged},
        {"netdownloadport", uinotify::kKillfocus, &N::OnDownloadPortKillFocus},
        {"netncconnectport", uinotify::kKillfocus, &N::OnPortKillFocus},
        {"netncresendport", uinotify::kKillfocus, &N::OnPortKillFocus},
        {"netmobileconnectport", uinotify::kKillfocus, &N::OnPortKillFocus},
        {"netwebport", uinotify::kKillfocus, &N::OnPortKillFocus},
        {"netcheckautonetwork", uinotify::kBnClick, &N::OnAutoNetworkClick},
        {"netcheckdhcp", uinotify::kBnClick, &N::OnDhcpClick},
        {"netcheckretransport", uinotify::kBnClick, &N::OnRetransportClick},
        {"netstreamctrl", uinotify::kBnClick, &N::OnFlowCtrlClick},
        {"netroutecfg", uinotify::kBnClick, &N::OnRouteCfg},
        {"netpppoecfg", uinotify::kBnClick, &N::OnPppoeCfg},
        {"netddnscfg", uinotify::kBnClick, &N::OnDdnsCfg},
        {"netCustomrulebtn", uinotify::kBnClick, &N::OnCustomRules},
        {"netSmoothSend", uinotify::kBnClick, &N::OnSmoothSend},
        {"netlimitbandwidth", uinotify::kKillfocus, &N::OnLimitBandwidth},
    };
    if (!msg.pSender) return false;
    const CDuiString name = msg.pSender->GetName();
    for (const TNetNotifyRow& row : kRows)
        if (name == row.name && strcasecmp(msg.sType.GetData(), row.type) == 0) {
            (this->*row.handler)(msg);
            return true;
        }
    return false;
}

void CNcSysMgrNet::OnAutoNetworkClick(TNotifyUI&) {
    m_tEdit.net[kAutoNetAt] = Checked("netcheckautonetwork") ? 1 : 0;
    SetChannel(1);
}

void CNcSysMgrNet::OnRetransportClick(TNotifyUI&) {
    m_tEdit.retransport = Checked("netcheckretransport") ? 1 : 0;
    SetChannel(1);
}

// The window works on copies of the network and route records. Of these only the routes come back,
// and only when it closes with result 1.
void CNcSysMgrNet::OnRouteCfg(TNotifyUI&) {
    TNvrKind k;
    if (!NvrKind(&k)) return;
    CNcSysMgrNetRoute wnd(m_byNvrIndex);
    std::memcpy(wnd.m_tNetParam, m_tEdit.net, kNetLen);
    std::memcpy(wnd.m_atRoute, m_tEdit.route, kRouteLen);
    // The third interface's record goes along for these groups, and m_bHasEth3 tells the window
    // that it is filled.
    if (InAny(k.type, {G::W, G::J})) {
        std::memcpy(wnd.m_atEth3, m_tEdit.eth3, kEth3Len);
        wnd.m_bHasEth3 = true;
    }
    if (wnd.Run(m_pOwner ? m_pOwner->GetPaintWindow() : nullptr) != 1) return;
    std::memcpy(m_tEdit.route, wnd.m_atRoute, kRouteLen);
    SetChannel(1);
}

void CNcSysMgrNet::OnPppoeCfg(TNotifyUI&) {
    using namespace sysmgr_pppoe;
    TNvrKind k;
    if (!NvrKind(&k)) return;
    CNcSysMgrNetPppoeCfg wnd(m_byNvrIndex);
    wnd.m_byPppoeMode = m_tEdit.net[kModeAt];
    std::memcpy(wnd.m_tPppoe, m_tEdit.net + kBlockAt, kBlockLen);
    const UINT result = wnd.Run(m_pOwner ? m_pOwner->GetPaintWindow() : nullptr, LoadBe32(m_tEdit.net + kPppoeIpAt));
    // Closing with result 1 is not enough; without a change the page stays unmarked.
    if (result != 1 || !wnd.m_bChanged) return;
    std::memcpy(m_tEdit.net + kBlockAt, wnd.m_tPppoe, kBlockLen);
    SetChannel(1);
    // New PPPoE settings want a restart, which SaveData asks about at the end.
    SetPageFlag(true);
}

void CNcSysMgrNet::OnDdnsCfg(TNotifyUI&) {
    namespace d = sysmgr_ddns;
    CNcSysMgrNetDdnsCfg wnd(m_byNvrIndex);
    std::memcpy(wnd.m_tNetParam, m_tEdit.net, kNetLen);
    std::memcpy(wnd.m_tDdnsCfg, m_tEdit.ddns, kDdnsLen);
    std::memcpy(wnd.m_tDynPointCfg, m_tEdit.dynPoint, kDynPointLen);
    if (wnd.Run(m_pOwner ? m_pOwner->GetPaintWindow() : nullptr) != 1 || !wnd.m_bChanged) return;
    // Of the network record only the DDNS fields come back.
    static const struct {
        size_t at, len;
    } kTaken[] = {{d::kDomainAt, d::kTextLen},
                  {d::kUserAt, d::kTextLen},
                  {d::kPasswordAt, d::kTextLen},
                  {d::kTypeAt, 1},
                  {d::kFreeAt, 1},
                  {d::kIpSelectAt, 1},
                  {d::kSwitchAt, 1}};
    // The offsets are the same in both records, so each field is copied to the place it came from
    // and the page's other network settings stay as they are.
    for (const auto& f : kTaken) std::memcpy(m_tEdit.net + f.at, wnd.m_tNetParam + f.at, f.len);
    std::memcpy(m_tEdit.ddns, wnd.m_tDdnsCfg, kDdnsLen);
    std::memcpy(m_tEdit.dynPoint, wnd.m_tDynPointCfg, kDynPointLen);
    // Tells SaveDdns to send the dynPoint record even if its bytes equal the loaded ones.
    m_bDynPointChanged = wnd.m_bProviderChanged;
    SetChannel(1);
}

void CNcSysMgrNet::OnCustomRules(TNotifyUI&) {
    // There are bandwidth entries for the tabs 0 to 2; BandEntry does not check its index, so
    // callers do.
    if (m_nCurTab < 0 || m_nCurTab > 2) return;
    CDlgNetDesignRules wnd;
    std::memcpy(wnd.m_tNetClassCfg, BandEntry(m_nCurTab), kBandEntryLen);
    if (wnd.Run(m_pOwner ? m_pOwner->GetPaintWindow() : nullptr) != 1 || !wnd.m_bModified) return;
    std::memcpy(BandEntry(m_nCurTab), wnd.m_tNetClassCfg, kBandEntryLen);
    SetChannel(1);
}

// Points into m_tEdit.band, so a write through it edits the record directly. The index must be 0
// to 2, one for each interface tab.
uint8_t* CNcSysMgrNet::BandEntry(int index) { return m_tEdit.band + kBandEntryAt + size_t(index) * kBandEntryLen; }

void CNcSysMgrNet::ShowBandwidth(int group) {
    // The third interface is group 3 but has entry 2, the same shift that TakeRead makes between
    // slots and groups.
    const uint8_t* e = BandEntry(group == 3 ? 2 : group);
    // The entry's first word is the smooth-send switch; the limit, the burst and the rules can be
    // edited just while it is on.
    const bool on = LoadLe32(e) != 0;
    SetChecked("netSmoothSend", on);
    // The limit and the burst are signed numbers to the page.
    if (CControlUI* c = Find("netlimitbandwidth"))
        c->SetText(std::to_string(int32_t(LoadLe32(e + kBandLimitAt))).c_str());
    if (CControlUI* c = Find("NetBurstWidth")) c->SetText(std::to_string(int32_t(LoadLe32(e + kBandBurstAt))).c_str());
    for (const char* name : {"netlimitbandwidth", "NetBurstWidth", "netCustomrulebtn"})
        if (CControlUI* c = Find(name)) c->SetEnabled(on);
}

void CNcSysMgrNet::OnSmoothSend(TNotifyUI&) {
    SetChannel(1);
    const int t = GetCurTab();
    const bool on = Checked("netSmoothSend");
    if (t >= 0 && t <= 2) StoreLe32(BandEntry(t), on ? 1 : 0);
    for (const char* name : {"netlimitbandwidth", "NetBurstWidth", "netCustomrulebtn"})
        if (CControlUI* c = Find(name)) c->SetEnabled(on);
}

void CNcSysMgrNet::OnLimitBandwidth(TNotifyUI& msg) {
    constexpr uint64_t kMax = 2147483647;
    uint64_t n = 0;
    const CDuiString typed = msg.pSender->GetText();
    // Reads the leading digits and stops at the first other character, so an empty text is 0.
    // Holding n to the maximum at each digit keeps the 64-bit product from overflowing, however
    // long the text is.
    for (const char* p = typed.GetData(); *p >= '0' && *p <= '9'; ++p) n = std::min(n * 10 + uint64_t(*p - '0'), kMax);
    if (n >= kMax) msg.pSender->SetText(std::to_string(kMax).c_str());
    const int t = GetCurTab();
    // An unchanged limit returns before the mark, so just leaving the edit does not make the page
    // count as changed.
    if (t < 0 || t > 2 || uint32_t(n) == LoadLe32(BandEntry(t) + kBandLimitAt)) return;
    StoreLe32(BandEntry(t) + kBandLimitAt, uint32_t(n));
    // The burst follows the limit at a tenth, rounded down: a limit of 1000 gives 100, and one of
    // 5 gives 0.
    StoreLe32(BandEntry(t) + kBandBurstAt, uint32_t(n) / 10);
    SetChannel(1);
}

// Lays the interfaces out again and refills the current one, so that texts set by the code appear
// in the new language; the records are not read again.
void CNcSysMgrNet::UpdateLanguage(CControlUI*) {
    TNvrKind k;
    if (!NvrKind(&k)) return;
    LayoutInterfaces(k);
    if (CControlUI* c = Find("netspeed")) c->Invalidate();
    ShowInterface();
}

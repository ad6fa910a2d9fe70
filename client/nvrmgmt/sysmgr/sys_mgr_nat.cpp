// The NAT page: its controls, load, checks and save. The port table, the UPnP wait and its
// notice are in sys_mgr_nat_upnp.cpp.
#include "client/core/nvr_asker.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_nat.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

using namespace sysmgr_nat;
using sysmgr_net::G;
using sysmgr_net::InAny;

namespace {

constexpr int kPortChars = 5;
constexpr int kNothingToSaveText = 65191;
constexpr uint16_t kPortMax = 65535, kRtspDefault = 554, kRtspLowest = 1024;

// The channel NAT port edits and their offsets in an entry.
const struct {
    const char* edit;
    size_t at;
} kChannelPorts[] = {{"nvrmainvideoport", kMainAt}, {"natmainvideoport", kMainNatAt}, {"nvraudioport", kAudioAt},
                     {"nataudioport", kAudioNatAt}, {"nvrsecvideoport", kSecAt},      {"natsecvideoport", kSecNatAt}};
// The RTSP block's edits and their offsets.
const struct {
    const char* edit;
    size_t at;
} kPilexPorts[] = {{"pilexrtspport", 0},   {"pilexrtspnatport", 2}, {"pilexrtpport", 4},
                   {"pilexrtpnatport", 6}, {"pilexresendport", 8},  {"pilexresendnatport", 10}};
const char* const kChannelNatEdits[] = {"nataudioport", "natmainvideoport", "natsecvideoport"};

bool IsUsed(const uint8_t* e) { return e[kDevAt] != 0 && e[kDevAt] <= 128 && e[kChnAt] <= 128; }

}  // namespace

uint16_t sysmgr_nat::PortOfText(const std::string& text, bool* clamped) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    *clamped = v < 0 || v > kPortMax;
    return *clamped ? kPortMax : uint16_t(v);
}

bool sysmgr_nat::FindPortConflict(const uint16_t* ports, const std::string* names, int count, std::string* first,
                                  std::string* second) {
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (ports[i] == ports[j]) {
                *first = names[i];
                *second = names[j];
                return true;
            }
    return false;
}

CNcSysMgrNat::CNcSysMgrNat(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("natparam", owner, nvrIndex), m_pTips(tips), m_load(owner, "natparam", tips, nvrIndex) {
    InitPage();
}

CNcSysMgrNat::~CNcSysMgrNat() {
    // A dialog closed while the page waits leaves no timer of the page behind.
    StopTimer(kAnimTimer);
    StopTimer(kWaitTimer);
}

void CNcSysMgrNat::SetText(const char* name, const std::string& text) {
    if (CControlUI* c = Find(name)) c->SetText(text.c_str());
}
std::string CNcSysMgrNat::Text(const char* name) const {
    CControlUI* c = Find(name);
    return c ? std::string(c->GetText().GetData()) : std::string();
}

bool CNcSysMgrNat::HasCache() const {
    return m_byNvrIndex >= 1 && m_byNvrIndex <= 128 && UikitNvr(m_byNvrIndex) != nullptr;
}
bool CNcSysMgrNat::UpnpGeneration() const {
    return m_wVersion > 12819 || (m_wVersion > 12816 && InAny(m_nType, {G::A, G::B, G::K}));
}
bool CNcSysMgrNat::PilexRule() const {
    return (m_wVersion >= 12814 && m_wVersion <= 12816) ||
           (m_wVersion >= 12817 && m_wVersion <= 12819 && !InAny(m_nType, {G::A, G::B}));
}
bool CNcSysMgrNat::GroupM() const { return sysmgr_net::InM(m_nType, m_wVersion); }

uint16_t CNcSysMgrNat::SearchPort() const { return LoadLe16(m_tEdit.port + kSearchAt); }
void CNcSysMgrNat::SetSearchPort(uint16_t port) { StoreLe16(m_tEdit.port + kSearchAt, port); }

bool CNcSysMgrNat::InitPage() {
    if (!HasCache()) return false;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    m_wVersion = uint16_t(nvr->GetNvrVersion());
    m_nType = nvr->GetNvrType();
    Show("horupnp", UpnpGeneration());
    Show("horadnanced", !UpnpGeneration());
    // The search port's caption goes with its edit: a caption beside no field tells nothing.
    if (GroupM())
        for (const char* name :
             {"labelncnatport", "nvrsearchport", "labelnvrsearchport", "labelmapdetect", "nvrnatport"})
            Show(name, false);
    if (auto* mode = static_cast<CComboUI*>(Find("natupnpmode"))) {
        mode->RemoveAll();
        for (int text : {28033, 28034}) {
            auto* item = new CListLabelElementUI;
            item->SetText((std::string("StrNum='") + std::to_string(text) + "'").c_str());
            item->SetTag(text == 28033 ? 0 : 1);
            mode->Add(item);
        }
        mode->SelectItem(0, false);
    }
    for (const char* name : {"nvrsearchport", "nvrnatport", "dvsnatport", "nataudioport", "natmainvideoport",
                             "natsecvideoport", "pilexrtspport", "pilexrtspnatport", "pilexrtpport", "pilexrtpnatport",
                             "pilexresendport", "pilexresendnatport"})
        if (CControlUI* c = Find(name))
            if (auto* edit = static_cast<CEditUI*>(c->GetInterface("Edit"))) edit->SetMaxChar(kPortChars);
    return true;
}

void CNcSysMgrNat::FillChannels() {
    auto* combo = static_cast<CComboUI*>(Find("dvschannel"));
    if (!combo) return;
    combo->RemoveAll();
    IUikitNvr* nvr = HasCache() ? UikitNvr(m_byNvrIndex) : nullptr;
    if (!nvr) return;
    // Every encoder channel of the cache, in cache order; the item keeps (device << 16) | channel.
    for (const IUikitNvr::TEncChn& chn : nvr->GetEncChnList()) {
        auto* item = new CListLabelElementUI;
        item->SetText(chn.text.c_str());
        item->SetUserData(std::to_string((chn.device << 16) | chn.channel).c_str());
        combo->Add(item);
    }
    if (combo->GetCount() > 0) combo->SelectItem(0, false);
}

uint8_t* CNcSysMgrNat::FindEntry(uint8_t dev, uint8_t chn) {
    if (dev == 0) return nullptr;
    for (size_t i = 0; i < kEntries; ++i) {
        uint8_t* e = m_tEdit.nat + kHeaderLen + i * kEntryLen;
        if (e[kDevAt] == dev && e[kChnAt] == chn) return e;
    }
    return nullptr;
}

uint8_t* CNcSysMgrNat::NewEntry(uint8_t dev, uint8_t chn) {
    for (size_t i = 0; i < kEntries; ++i) {
        uint8_t* e = m_tEdit.nat + kHeaderLen + i * kEntryLen;
        if (!IsUsed(e)) {
            // Showing a channel is no edit: the loaded copy takes the new entry too, so the
            // page does not count as changed until a value of the entry is.
            for (uint8_t* t : {e, m_tLoaded.nat + kHeaderLen + i * kEntryLen}) {
                t[kDevAt] = dev;
                t[kChnAt] = chn;
            }
            return e;
        }
    }
    return nullptr;
}

void CNcSysMgrNat::ShowChannel(bool fromSelection) {
    auto* combo = static_cast<CComboUI*>(Find("dvschannel"));
    if (!combo || combo->GetCurSel() < 0) return;
    const unsigned long data = std::strtoul(combo->GetItemAt(combo->GetCurSel())->GetUserData().GetData(), nullptr, 10);
    m_bySelDev = uint8_t((data >> 16) & 0xFF);
    m_bySelChn = uint8_t(data & 0xFF);
    m_bFilling = true;
    if (const uint8_t* e = FindEntry(m_bySelDev, m_bySelChn)) {
        SetChecked("checknat", e[kChnNatOnAt] != 0);
        for (const auto& p : kChannelPorts) SetText(p.edit, std::to_string(LoadLe16(e + p.at)));
        for (const char* name : kChannelNatEdits) Enable(name, e[kChnNatOnAt] == 1);
    } else {
        NewEntry(m_bySelDev, m_bySelChn);
        if (fromSelection) {
            SetChecked("checknat", false);
            for (const auto& p : kChannelPorts) SetText(p.edit, "0");
            for (const char* name : kChannelNatEdits) Enable(name, false);
        }
    }
    m_bFilling = false;
}

void CNcSysMgrNat::ShowPilex() {
    m_bFilling = true;
    for (const auto& p : kPilexPorts) SetText(p.edit, std::to_string(LoadLe16(m_tEdit.pilex + p.at)));
    m_bFilling = false;
}

bool CNcSysMgrNat::LoadData(CControlUI*) {
    FillChannels();
    if (!HasCache()) return false;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    TReads what;
    what.searchIn30 = SearchPortIn30();
    what.pilex = PilexRule() || GroupM();
    what.upnp = UpnpGeneration();
    TSysMgrNatRead state;
    state.edit = m_tEdit;
    state.loaded = m_tLoaded;
    m_load.Ask<TSysMgrNatRead>(
        std::move(state), [nvr, what](TSysMgrNatRead& r) { ReadFromNvr(nvr, what, &r); },
        [this](const TSysMgrNatRead& r) { TakeRead(r); });
    SetChannel(0);
    return true;
}

void CNcSysMgrNat::ReadFromNvr(IUikitNvr* nvr, const TReads& what, TSysMgrNatRead* r) {
    TSysMgrNatRecs& e = r->edit;
    TSysMgrNatRecs& l = r->loaded;
    const auto get = [nvr](uint32_t type, void* buf, uint32_t len) { return nvr->GetSystemParam(type, buf, len) == 0; };
    INVRDisp* disp = nvr->Dispatcher();
    std::vector<uint8_t> nat(kNatLen, 0);
    if (get(kNatType, nat.data(), kNatLen) && disp) {
        const int port = what.searchIn30 ? disp->GetNcConPortInfo30Ex(e.port) : disp->GetNcConPortInfo(e.port);
        if (port == 0) {
            std::memcpy(l.port, e.port, kPort30Len);
            std::memcpy(e.nat, nat.data(), kNatLen);
            std::memcpy(l.nat, nat.data(), kNatLen);
            r->nat = true;
        }
    }
    if (what.pilex) {
        uint8_t buf[kPilexReadLen] = {};
        if ((r->pilex = get(kPilexType, buf, kPilexReadLen))) {
            std::memcpy(e.pilex, buf, kPilexLen);
            std::memcpy(l.pilex, buf, kPilexLen);
        }
    }
    if (what.upnp) {
        if ((r->connect = get(kConnectType, e.connect, kConnectLen))) std::memcpy(l.connect, e.connect, kConnectLen);
        if ((r->upnp = get(kUpnpType, e.upnp, kUpnpLen))) std::memcpy(l.upnp, e.upnp, kUpnpLen);
    }
}

void CNcSysMgrNat::TakeRead(const TSysMgrNatRead& r) {
    m_tEdit = r.edit;
    m_tLoaded = r.loaded;
    if (r.nat) {
        m_bFilling = true;
        SetChecked("natnvrinnat", m_tEdit.nat[kNatOnAt] != 0);
        SetText("nvrnatport", std::to_string(LoadLe16(m_tEdit.nat + kNvrNatPortAt)));
        SetText("dvssearchport", std::to_string(LoadLe16(m_tEdit.nat + kDvsSearchAt)));
        SetText("dvsnatport", std::to_string(LoadLe16(m_tEdit.nat + kDvsNatPortAt)));
        SetText("nvrsearchport", std::to_string(SearchPort()));
        m_bFilling = false;
        ShowChannel(false);
    }
    if (r.pilex) ShowPilex();
    for (const char* name : {"pilexrtpnatport", "pilexrtspnatport", "pilexresendnatport"}) Enable(name, PilexRule());
    const bool on = m_tEdit.nat[kNatOnAt] == 1;
    for (const char* name : {"nvrnatport", "dvsnatport", "nvrsearchport", "dvschannel", "checknat"}) Enable(name, on);
    auto* combo = static_cast<CComboUI*>(Find("dvschannel"));
    if (!combo || combo->GetCount() == 0)
        for (const char* name : {"checknat", "nataudioport", "natmainvideoport", "natsecvideoport"})
            Enable(name, false);
    if (UpnpGeneration()) {
        Enable("nvrsearchport", false);
        Enable("nvrnatport", false);
        SetChecked("natnvrinnat", m_tEdit.nat[kNatOnAt] != 0);
        ApplyUpnpAvailability();
        SetChecked("natstartupnp", m_tEdit.upnp[kUpnpOnAt] != 0);
        ApplyModeRule();
        if (auto* mode = static_cast<CComboUI*>(Find("natupnpmode")))
            if (m_tEdit.upnp[kUpnpModeAt] < mode->GetCount()) mode->SelectItem(m_tEdit.upnp[kUpnpModeAt], false);
        RebuildPortTable();
    }
    if (GroupM())
        for (const char* name : {"pilexrtpnatport", "pilexrtspnatport", "pilexresendnatport"}) Enable(name, true);
    m_bPortChanged = false;
    // What the answer filled in is what was loaded, not an edit.
    SetChannel(0);
}

bool CNcSysMgrNat::CheckData(CControlUI*) {
    const auto fail = [this](const char* format, const char* beside) {
        char line[512];
        std::snprintf(line, sizeof line, format, 1, 65535);
        // A port the user cannot edit in its edit (greyed, as the search and NAT ports of
        // the NVRs that map them in the port table) is pointed at where it is edited: the
        // port table when it shows, else the Save button.
        CControlUI* at = beside ? Find(beside) : nullptr;
        if (at && (!at->IsEnabled() || !at->IsVisible())) {
            CControlUI* table = Find("listupnp");
            at = table && table->IsVisible() && table->IsEnabled() ? table : nullptr;
        }
        if (m_pTips) m_pTips->ShowError(line, at);
        return false;
    };
    if (SearchPort() == 0) return fail(LangStr(29058), "nvrsearchport");
    if (LoadLe16(m_tEdit.nat + kNvrNatPortAt) == 0) return fail(LangStr(29059), "nvrnatport");
    if (LoadLe16(m_tEdit.nat + kDvsNatPortAt) == 0) return fail(LangStr(29059), "dvsnatport");
    auto* combo = static_cast<CComboUI*>(Find("dvschannel"));
    if (combo && combo->GetCount() > 0)
        for (size_t i = 0; i < kEntries; ++i) {
            const uint8_t* e = m_tEdit.nat + kHeaderLen + i * kEntryLen;
            if (!IsUsed(e)) continue;
            if (LoadLe16(e + kAudioNatAt) == 0) return fail(LangStr(29059), "nataudioport");
            if (LoadLe16(e + kMainNatAt) == 0) return fail(LangStr(29059), "natmainvideoport");
            if (LoadLe16(e + kSecNatAt) == 0) return fail(LangStr(29059), "natsecvideoport");
        }
    if (!HasCache()) return false;
    if (PilexRule()) {
        if (LoadLe16(m_tEdit.pilex) == 0 || LoadLe16(m_tEdit.pilex + 6) == 0 || LoadLe16(m_tEdit.pilex + 10) == 0)
            return fail(LangStr(29059), nullptr);
        const uint16_t rtspNat = LoadLe16(m_tEdit.pilex + 2);
        if (rtspNat <= kRtspLowest && rtspNat != kRtspDefault) return fail(LangStr(29096), nullptr);
    }
    auto* mode = static_cast<CComboUI*>(Find("natupnpmode"));
    if (UpnpGeneration() && mode && mode->GetCurSel() == 1)
        for (size_t i = 0; i < 4; ++i) {
            const uint16_t out = LoadLe16(m_tEdit.upnp + kMapAt + i * kMapLen + kMapOutAt);
            UikitLogInfo("-----------------[UPNP]--------------\n");
            UikitLogInfo("------------外部端口值 = %d----------\n", out);
            if (out == 0) {
                UikitLogInfo("端口值为0\n");
                return fail(LangStr(28048), nullptr);
            }
        }
    return true;
}

bool CNcSysMgrNat::CheckConflicts() {
    const auto caption = [this](const char* label) {
        std::string t = Text(label);
        if (size_t c = t.find(':'); c != std::string::npos) t.erase(c, 1);
        if (size_t n = t.find('\n'); n != std::string::npos) t.erase(n, 1);
        return t;
    };
    bool clamped = false;
    uint16_t ports[5] = {PortOfText(Text("nvrnatport"), &clamped), PortOfText(Text("dvsnatport"), &clamped),
                         LoadLe16(m_tEdit.pilex + 2), LoadLe16(m_tEdit.pilex + 6), LoadLe16(m_tEdit.pilex + 10)};
    const std::string names[5] = {caption("labelncnatport"), caption("labeldvsport"), caption("labelrtspport"),
                                  caption("labelrtpport"), caption("labelrtcpport")};
    std::string a, b;
    if (!FindPortConflict(ports, names, PilexRule() ? 5 : 2, &a, &b)) return true;
    char line[512];
    std::snprintf(line, sizeof line, LangStr(29095), a.c_str(), b.c_str());
    if (m_pTips) m_pTips->ShowError(line);
    return false;
}

void CNcSysMgrNat::AskRestartIfMarked() {
    if (!m_bAskReboot) return;
    m_bAskReboot = false;
    ConfirmNvrAction();
}

bool CNcSysMgrNat::SaveData(CControlUI* pageCtrl) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    static const TSysMgrTips kNoTips;
    const TSysMgrTips& tips = m_pTips ? *m_pTips : kNoTips;
    // A save with nothing edited sends nothing, and says so.
    if (GetChannel() == 0) {
        tips.ShowSuccess(LangStr(kNothingToSaveText));
        return false;
    }
    if (!CheckData(pageCtrl) || !HasCache()) return false;
    if (m_wVersion >= 12814 && !CheckConflicts()) return false;
    m_bAskReboot = false;
    // A refused block shows the NVR's reason in the error balloon (through the block write).
    if (std::memcmp(m_tEdit.nat, m_tLoaded.nat, kNatLen) != 0) {
        if (!SetNvrCfgParam(this, kNatType, m_tEdit.nat, kNatLen, 1)) return false;
        std::memcpy(m_tLoaded.nat, m_tEdit.nat, kNatLen);
        m_bAskReboot = true;
    }
    if (m_bPortChanged) {
        IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
        INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
        if (disp) {
            // The network page edits the other words of this record: they go back as the NVR
            // holds them now, with this page's search port.
            // Both go out in turn with the reads of this NVR, away from the window thread.
            uint8_t now[kPort30Len];
            std::memcpy(now, m_tEdit.port, kPort30Len);
            const uint16_t search = SearchPort();
            const bool in30 = SearchPortIn30();
            if (SysMgrAwait(m_byNvrIndex, &tips,
                            [&] { return in30 ? disp->GetNcConPortInfo30Ex(now) : disp->GetNcConPortInfo(now); }) == 0)
                std::memcpy(m_tEdit.port, now, kPort30Len);
            SetSearchPort(search);
            std::memcpy(now, m_tEdit.port, kPort30Len);
            const int r = SysMgrAwait(m_byNvrIndex, &tips, [&] {
                return in30 ? disp->SetNcConPortInfo30(now) : disp->SetNcConPortInfo(LoadLe32(now));
            });
            if (r == 0) {
                std::memcpy(m_tLoaded.port, m_tEdit.port, kPort30Len);
                m_bAskReboot = true;
            } else {
                tips.ShowError(TSysMgrTips::ResultText(uint16_t(r)).c_str());
            }
        }
    }
    if (GroupM() || PilexRule()) {
        if (!SetNvrCfgParam(this, kPilexType, m_tEdit.pilex, kPilexLen, 1)) return false;
        std::memcpy(m_tLoaded.pilex, m_tEdit.pilex, kPilexLen);
    }
    bool upnpSent = false;
    if (UpnpGeneration()) {
        if (std::memcmp(m_tEdit.connect, m_tLoaded.connect, kConnectLen) != 0) {
            if (SetNvrCfgParam(this, kConnectType, m_tEdit.connect, kConnectLen, 1)) {
                std::memcpy(m_tLoaded.connect, m_tEdit.connect, kConnectLen);
                m_bAskReboot = true;
            } else {
                UikitLogError("设置TNvrNatConnectParam参数失败\n");
            }
        }
        const bool on = Checked("natstartupnp");
        if (std::memcmp(m_tEdit.upnp, m_tLoaded.upnp, kUpnpLen) != 0 || (on && m_tEdit.upnp[kUpnpStateAt] != 1)) {
            m_tEdit.upnp[kUpnpOnAt] = on ? 1 : 0;
            upnpSent = true;
            // The wait opens before the write, so that a notice the NVR sends at once ends it.
            m_bWaiting = true;
            OpenWaitPanel(LangStr(29100));
            if (HWND w = m_pOwner ? m_pOwner->GetPaintWindow() : nullptr) ::SetTimer(w, kWaitTimer, m_uWaitMs, nullptr);
            const std::vector<uint8_t> sent(m_tEdit.upnp, m_tEdit.upnp + kUpnpLen);
            if (SetNvrCfgParam(this, kUpnpType, sent.data(), kUpnpLen, 1)) {
                if (m_bWaiting) std::memcpy(m_tLoaded.upnp, sent.data(), kUpnpLen);
            } else {
                UikitLogError("设置UPNP参数失败\n");
                StopTimer(kWaitTimer);
                CloseWaitPanel();
            }
        }
    }
    if (!upnpSent) {
        SetChannel(0);
        AskRestartIfMarked();
    }
    tips.ShowSuccess(LangStr(29112));
    return true;
}

bool CNcSysMgrNat::IsModified(CControlUI*) {
    if (Loading()) return false;
    if (std::memcmp(m_tEdit.nat, m_tLoaded.nat, kHeaderLen) != 0) {
        UikitLogInfo("[Debug] NatParam changed\n");
        return true;
    }
    if (std::memcmp(m_tEdit.nat + kHeaderLen, m_tLoaded.nat + kHeaderLen, kNatLen - kHeaderLen) != 0) {
        UikitLogInfo("[Debug] DevChnNatParm changed\n");
        return true;
    }
    if (std::memcmp(m_tEdit.pilex, m_tLoaded.pilex, kPilexLen) != 0) {
        UikitLogInfo("[Debug] PilexParam changed\n");
        return true;
    }
    // The UPnP records and the connection ports are not compared; their edits mark the page.
    return false;
}

void CNcSysMgrNat::UpdateLanguage(CControlUI*) {
    if (CControlUI* c = Find("natupnpmode")) c->Invalidate();
    RebuildPortTable();
}

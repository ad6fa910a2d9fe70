/*
 * Shows and saves an NVR's basic settings as raw byte blocks, kept twice: m_tEdit holds what the
 * page shows and changes, m_tLoaded what the NVR last gave or accepted. InitPage shows or hides
 * rows by the NVR's version and type. LoadData has ReadBlocks fill a separate copy away from the
 * page, and TakeBlocks then installs and displays it. Some controls reach m_tEdit through
 * UpdateData, others through Notify, CheckData or SaveData itself, so a new control needs one of
 * these paths. SaveData sends the blocks that differ, one after another, and each accepted block
 * becomes the loaded one.
 */
#include "client/nvrmgmt/sysmgr/sys_mgr_base.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "base/byte_order.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_plan.h"
#include "client/nvrmgmt/sysmgr/sys_time_dst.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

using namespace sysmgr_base;

namespace {

using G = ESysMgrGroup;

// The lowest NVR versions for the optional settings. The same constant decides whether a row is
// shown and whether its block is read and sent, so these places must stay in step.
constexpr uint16_t kAutoFrameVersion = 10243, kRecLevelVersion = 10242;
constexpr uint16_t kRecSpeedVersion = 12811, kMergeVersion = 12830, kCloudVersion = 12833;
constexpr uint16_t kBeepVersion = 12837, kShellVersion = 12839, kGatewayVersion = 12840;
// The gateway row needs more than this many channels; exactly 32 is not enough.
constexpr int kGatewayChannels = 32;
// Both ends are allowed.
constexpr int kMergeMin = 1, kMergeMax = 60;
constexpr uint8_t kTypeNoTimeZone = 33;

// The record download speeds of the four radios.
const struct {
    // InitPage puts each speed into its radio's tag, and UpdateData exchanges the four radios with
    // a single speed byte.
    const char* radio;
    uint8_t speed;
} kSpeeds[] = {{"baserecrds1", 1}, {"baserecrds2", 2}, {"baserecrds3", 4}, {"baserecrds4", 8}};

// Half-hour zones after the whole hour of the same sign and hour.
const struct {
    // Whole hours west of UTC start at 13, so 15 is GMT-03:00 and its half hour follows it. The
    // values from 30 to 37 lie above the whole-hour values, which end at 24, so no two items share
    // one.
    int after;  // the value of the whole-hour item
    const char* text;
    int value;
} kHalfHours[] = {{3, "GMT+03:30", 32}, {4, "GMT+04:30", 33}, {5, "GMT+05:30", 34},  {5, "GMT+05:45", 35},
                  {6, "GMT+06:30", 36}, {9, "GMT+09:30", 37}, {15, "GMT-03:30", 30}, {16, "GMT-04:30", 31}};

template <size_t N>
bool Differs(const uint8_t (&a)[N], const uint8_t (&b)[N]) {
    // Both arguments are arrays of the same length N, so the whole block is compared; a bare
    // pointer would not compile here.
    return std::memcmp(a, b, N) != 0;
}

}  // namespace

// Only prepares the controls from the blocks' initial contents. The NVR's own values come with
// LoadData.
CNcSysMgrBase::CNcSysMgrBase(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("baseparam", owner, nvrIndex), m_pTips(tips), m_load(owner, "baseparam", tips, nvrIndex) {
    UpdateData(nullptr, false);
    InitPage();
}

// Fills `kind` only when it returns true. Without an NVR the caller must not use it.
bool CNcSysMgrBase::NvrKind(TNvrKind* kind) const {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return false;
    kind->version = uint16_t(nvr->GetNvrVersion());
    kind->type = nvr->GetNvrType();
    kind->channels = nvr->GetMaxChnNum();
    return true;
}

// `ssh` is set in either case, but means something only when the result is true: it then says
// which of the two services this NVR type has.
bool CNcSysMgrBase::HasTelnetOrSsh(const TNvrKind& k, bool* ssh) {
    *ssh = IsTypeInGroup(G::A2, k.type);
    return k.version >= kShellVersion && (IsTypeInGroup(G::A, k.type) || IsTypeInGroup(G::B, k.type));
}

void CNcSysMgrBase::FillTimeZones(bool halfHours) {
    CControlUI* c = m_pOwner ? m_pOwner->FindControl("basecmbtimezone") : nullptr;
    auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
    if (!combo) return;
    // Emptying the list first lets the method run again without doubling the zones.
    combo->RemoveAll();
    const auto add = [combo](const char* text, int value) {
        auto* item = new CListLabelElementUI;
        item->SetText(text);
        // The zone's value travels as the item's user data, so the position in the list does not
        // matter and half hours can be inserted freely.
        item->SetUserData(std::to_string(value).c_str());
        combo->Add(item);
    };
    add("UTC", 0);
    for (int n = 1; n <= 24; ++n) {
        char text[16];
        // 1 to 12 are east of UTC and 13 to 24 west: 5 gives GMT+05:00, 13 gives GMT-01:00, 24
        // gives GMT-12:00.
        std::snprintf(text, sizeof text, n <= 12 ? "GMT+%.2d:00" : "GMT-%.2d:00", n <= 12 ? n : n - 12);
        add(text, n);
        if (!halfHours) continue;
        for (const auto& h : kHalfHours)
            if (h.after == n) add(h.text, h.value);
    }
    combo->SelectItem(0);
}

// Sets up what depends on the kind of NVR. Without an NVR only the name limit and the
// language-dependent part are done, and the rows stay as they were.
bool CNcSysMgrBase::InitPage() {
    // One character less than the field, which keeps its closing zero.
    if (CControlUI* c = m_pOwner ? m_pOwner->FindControl("dvsname") : nullptr)
        if (auto* edit = static_cast<CEditUI*>(c->GetInterface("Edit"))) edit->SetMaxChar(kNameLen - 1);
    // The 64-channel ONVIF box is as wide as its text in the client's language from the start.
    UpdateLanguage(nullptr);
    TNvrKind k;
    if (!NvrKind(&k)) return true;
    const bool a2 = IsTypeInGroup(G::A2, k.type);
    Show("horconnectcloudserver", k.version >= kCloudVersion);
    Show("horBitrateControl", k.version >= kCloudVersion);
    Show("horgatewaymode",
         k.version >= kCloudVersion && a2 && k.channels > kGatewayChannels && k.version >= kGatewayVersion);
    Show("baseautoframe", k.version >= kAutoFrameVersion);
    for (const char* name : {"basestaticrec", "baserecslider", "baserecinfo"})
        Show(name, k.version >= kRecLevelVersion);
    Show("gatewaymode", k.version >= kGatewayVersion);
    Enable("basecmbtimezone", k.type != kTypeNoTimeZone);
    if (IsTypeInGroup(G::C, k.type))
        for (const char* name : {"basehornvrid", "basehorstandardrec", "basehorlabelrec", "basehoronvifminor"})
            Show(name, false);
    Show("basehoralarm", k.version >= kMergeVersion);
    // Kept in a member because loading, saving and the modified test all depend on it: the network
    // block is left alone when the speed radios are hidden.
    m_bRecSpeed = k.version >= kRecSpeedVersion;
    Show("baserds", m_bRecSpeed);
    if (m_bRecSpeed)
        for (const auto& s : kSpeeds)
            if (CControlUI* c = m_pOwner->FindControl(s.radio)) c->SetTag(s.speed);
    InitOnvifRows(k);
    Show("horbaseflowcontrol", false);
    // Only these three type groups get the half-hour zones.
    FillTimeZones(IsTypeInGroup(G::J, k.type) || IsTypeInGroup(G::A, k.type) || IsTypeInGroup(G::B, k.type));
    for (const char* name : {"basebeepsupport", "baselabelbeeptip", "basehorbeep"})
        Show(name, k.version >= kBeepVersion);
    bool ssh = false;
    // At most one of the two service rows is shown, and the FTP box belonging to the other service
    // is hidden. An NVR with neither service gets no row at all.
    if (HasTelnetOrSsh(k, &ssh)) {
        Show("horSSH", ssh);
        Show("horTELNET", !ssh);
        if (ssh)
            Show("checkBtnFTP", false);
        else
            Show("checkBtn3535FTP", false);
    } else {
        Show("horSSH", false);
        Show("horTELNET", false);
    }
    return true;
}

// One list of exchanges serves both directions: `bSave` false fills the controls from m_tEdit,
// true reads them back into it. A field added here is thus both shown and collected.
bool CNcSysMgrBase::UpdateData(CControlUI*, bool bSave) {
    TDataExchange dx;
    dx.bSave = bSave ? 1 : 0;
    dx.pManager = m_pOwner;
    ExchangeEditText(&dx, "dvsname", reinterpret_cast<char*>(m_tEdit.cfg + kNameAt), int(kNameLen));
    ExchangeByte(&dx, "basenvrid", m_tEdit.sys[0]);
    // The exchange works on bools while the blocks hold bytes, so copies are passed and written
    // back only when saving.
    bool adaptive = m_tEdit.adaptive != 0, onvif = m_tEdit.onvif[kOnvifOn] != 0;
    ExchangeCheck(&dx, "baseautoresolution", adaptive);
    ExchangeCheck(&dx, "baseonvifsupport", onvif);
    if (bSave) {
        m_tEdit.adaptive = adaptive ? 1 : 0;
        m_tEdit.onvif[kOnvifOn] = onvif ? 1 : 0;
    }
    ExchangeComboData(&dx, "baseminorstreamresolution", m_tEdit.ext[kMinorResAt]);
    for (const auto& s : kSpeeds) ExchangeRadio(&dx, s.radio, m_tEdit.net[kRecSpeedAt]);
    // The zone code is 32 bits; the list's values fit in its first byte.
    uint8_t zone = uint8_t(LoadLe32(m_tEdit.cfg + kTimeZoneAt));
    const uint8_t before = zone;
    ExchangeComboData(&dx, "basecmbtimezone", zone);
    // Written only when the choice changed. A loaded code of 0x0105 is exchanged as 5; storing
    // that 5 would drop the higher byte and make an untouched page look modified.
    if (bSave && zone != before) StoreLe32(m_tEdit.cfg + kTimeZoneAt, zone);
    return true;
}

// One byte holds two settings: the low four bits are the level, the high four the auto-frame
// switch. 0x13 means level 3 with the box ticked. The slider counts from 0, so level 3 stands at 2
// and the range 0 to 5 covers levels 1 to 6.
void CNcSysMgrBase::ShowRecLevel() {
    CControlUI* c = m_pOwner ? m_pOwner->FindControl("baserecslider") : nullptr;
    auto* slider = c ? static_cast<CSliderUI*>(c->GetInterface("Slider")) : nullptr;
    const int level = m_tEdit.cfg[kRecLevelAt] & 0x0F;
    if (slider) {
        slider->SetMinValue(0);
        slider->SetMaxValue(5);
        slider->SetValue(level - 1);
    }
    if (CControlUI* info = m_pOwner->FindControl("baserecinfo")) info->SetText(std::to_string(level).c_str());
    SetChecked("baseautoframe", (m_tEdit.cfg[kRecLevelAt] >> 4) != 0);
}

bool CNcSysMgrBase::LoadData(CControlUI*) {
    TNvrKind k;
    if (!NvrKind(&k)) return false;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr->Dispatcher();
    // Copied because the reading lambda does not capture the page.
    const bool recSpeed = m_bRecSpeed;
    TSysMgrBaseRead state;
    // The copy starts from the present blocks, so a block this NVR does not offer comes back
    // unchanged when TakeBlocks replaces both sets.
    state.edit = m_tEdit;
    state.loaded = m_tLoaded;
    m_load.Ask<TSysMgrBaseRead>(
        std::move(state), [nvr, disp, k, recSpeed](TSysMgrBaseRead& r) { ReadBlocks(nvr, disp, k, recSpeed, &r); },
        [this, k](const TSysMgrBaseRead& r) { TakeBlocks(k, r); });
    SetChannel(0);
    return true;
}

// Lines are collected during the read and written to the log by TakeBlocks, in the order they were
// noted.
void CNcSysMgrBase::NoteRead(TSysMgrBaseRead* r, const std::string& line, bool info) {
    r->logs.push_back({info, line});
}

// Works on `r` and its arguments only, as it runs apart from the page. Each block read
// successfully goes into both sets, so that later differences come from edits. The flags in `r`
// tell TakeBlocks which controls have a fresh value to show.
void CNcSysMgrBase::ReadBlocks(IUikitNvr* nvr, INVRDisp* disp, const TNvrKind& k, bool recSpeed, TSysMgrBaseRead* r) {
    TSysMgrBaseBlocks& e = r->edit;
    TSysMgrBaseBlocks& l = r->loaded;
    const auto get = [nvr](uint32_t type, void* buf, uint32_t len) { return nvr->GetSystemParam(type, buf, len) == 0; };
    r->statusRead = StatusTextOf(disp, &r->status);
    r->onvifResolution = OnvifResolutionOf(k, r->statusRead, r->status);
    if (k.version >= kCloudVersion && (r->cloud = get(kCloudType, e.cloud, kCloudLen)))
        std::memcpy(l.cloud, e.cloud, kCloudLen);
    if ((r->cfg = get(kCfgType, e.cfg, kCfgLen))) std::memcpy(l.cfg, e.cfg, kCfgLen);
    if ((r->sys = get(kSysType, e.sys, kSysLen))) std::memcpy(l.sys, e.sys, kSysLen);
    if (k.version >= kBeepVersion && (r->beep = get(kBeepType, &e.beep, 1))) l.beep = e.beep;
    ReadOnvif(disp, k, r);
    if (recSpeed) {
        if (!get(kNetType, e.net, kNetLen)) {
            NoteRead(r, "CDlgNvrCfgPage::LoadDefault, 载入录像下载速度失败\n");
        } else {
            NoteRead(r, "[Debug]录像速度" + std::to_string(e.net[kRecSpeedAt]) + "\n", true);
            // A speed of 0 matches none of the four radios, so it becomes 1. This happens before
            // the copy to the loaded set; done afterwards, the page would count as modified
            // without any edit.
            if (e.net[kRecSpeedAt] == 0) e.net[kRecSpeedAt] = 1;
            std::memcpy(l.net, e.net, kNetLen);
        }
    }
    if (k.version >= kMergeVersion && (r->merge = get(kMergeType, e.merge, kMergeLen)))
        std::memcpy(l.merge, e.merge, kMergeLen);
    bool ssh = false;
    if (HasTelnetOrSsh(k, &ssh)) {
        // A reference picks the byte of the service this NVR has, so one request serves both.
        uint8_t& flag = ssh ? e.ssh : e.telnet;
        if ((r->shell = get(ssh ? kSshType : kTelnetType, &flag, 1))) (ssh ? l.ssh : l.telnet) = flag;
    }
}

void CNcSysMgrBase::TakeBlocks(const TNvrKind& k, const TSysMgrBaseRead& r) {
    for (const auto& line : r.logs) {
        if (line.info)
            UikitLogInfo("%s", line.text.c_str());
        else
            UikitLogError("%s", line.text.c_str());
    }
    // The blocks must be in place before anything is shown, since the steps below read m_tEdit and
    // not `r`.
    m_tEdit = r.edit;
    m_tLoaded = r.loaded;
    m_nOnvifResolution = r.onvifResolution ? 1 : 0;
    ShowStatusRows(k, r.statusRead, r.status);
    // The cloud controls are filled here because UpdateData does not exchange them. SaveData
    // collects them itself in the same way.
    if (r.cloud) {
        TDataExchange dx;
        dx.pManager = m_pOwner;
        ExchangeComboData(&dx, "BitrateControlCombo", m_tEdit.cloud[kBitrateAt]);
        SetChecked("baseconnectcloudserver", m_tEdit.cloud[kCloudAt] != 0);
        if (k.version >= kGatewayVersion) SetChecked("gatewaymode", m_tEdit.cloud[kGatewayAt] != 0);
    }
    if (r.cfg) ShowRecLevel();
    // Hands the fresh bytes to the block shared with the platform page, so that a later save
    // builds on them.
    if (r.sys) m_pSysBlock->Take(m_tEdit.sys);
    if (r.beep) SetChecked("basebeepsupport", m_tEdit.beep != 0);
    TakeOnvif(k, r);
    if (r.merge) {
        SetChecked("basecheckmergealarm", m_tEdit.merge[0] != 0);
        if (CControlUI* edit = m_pOwner->FindControl("baseeditmergealarm")) {
            // The merge block has its switch in byte 0, a 32-bit little-endian number at byte 1
            // and a second one at byte 5 for the ONVIF alarm box.
            edit->SetText(std::to_string(int32_t(LoadLe32(m_tEdit.merge + 1))).c_str());
            edit->SetEnabled(m_tEdit.merge[0] != 0);
        }
        SetChecked("baseonvifsupportalarm", LoadLe32(m_tEdit.merge + 5) != 0);
    }
    if (r.shell) {
        bool ssh = false;
        HasTelnetOrSsh(k, &ssh);
        SetChecked(ssh ? "checkBtnSSH" : "checkBtnTELNET", (ssh ? m_tEdit.ssh : m_tEdit.telnet) != 0);
    }
    // Fills the remaining controls, such as the name, the NVR number and the time zone, from the
    // blocks just installed.
    UpdateData(nullptr, false);
    // What the answer filled in is what was loaded, not an edit.
    SetChannel(0);
}

// Stores some edits in m_tEdit as they happen, mainly for controls that UpdateData does not
// exchange. SetChannel(1) marks the page as edited, the opposite of the SetChannel(0) after a load
// or save.
bool CNcSysMgrBase::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    const std::string name = msg.pSender->GetName().GetData();
    const std::string type = msg.sType.GetData();
    const auto is = [&](const char* t) { return strcasecmp(type.c_str(), t) == 0; };
    if (name == "baserecslider" && is(uinotify::kSnValuechanged)) {
        auto* slider = static_cast<CSliderUI*>(msg.pSender->GetInterface("Slider"));
        if (!slider) return false;
        // The reverse of ShowRecLevel: slider position 4 is level 5. Only the low four bits
        // change, so 0x12 becomes 0x15 and the auto-frame switch survives.
        const int level = slider->GetValue() + 1;
        if (CControlUI* info = m_pOwner->FindControl("baserecinfo")) info->SetText(std::to_string(level).c_str());
        m_tEdit.cfg[kRecLevelAt] = uint8_t((m_tEdit.cfg[kRecLevelAt] & 0xF0) | (level & 0x0F));
        SetChannel(1);
        return true;
    }
    if (name == "baseonvifsupport" && is(uinotify::kBnClick)) {
        // Only enables or greys the two dependent controls; the switch itself is collected by
        // UpdateData.
        const bool on = Checked("baseonvifsupport");
        Enable("baseminorstreamresolution", on);
        Enable("baseonvifsyntime", on);
        return true;
    }
    if (name == "basecmbtimedst" && is(uinotify::kBnClick)) {
        CNcSysTimeDst::Run(m_pOwner ? m_pOwner->GetPaintWindow() : nullptr, m_byNvrIndex);
        return true;
    }
    if (name == "baseonvif64support" && is(uinotify::kBnClick)) {
        m_tEdit.onvif[kOnvif64] = Checked("baseonvif64support") ? kOnvif64On : kOnvif64Off;
        SetChannel(1);
        return true;
    }
    if (name == "editbaseflowcontrol" && is(uinotify::kEnTextchanged)) {
        char* text = reinterpret_cast<char*>(m_tEdit.userData + kUserTextAt);
        // The whole field is cleared first and at most kUserTextLen - 1 bytes are copied, so the
        // text always ends in a zero and no remains of a longer one stay behind.
        std::memset(text, 0, kUserTextLen);
        std::strncpy(text, msg.pSender->GetText().GetData(), kUserTextLen - 1);
        SetChannel(1);
        return true;
    }
    if (name == "basecheckmergealarm" && is(uinotify::kBnClick)) {
        const bool on = Checked("basecheckmergealarm");
        Enable("baseeditmergealarm", on);
        m_tEdit.merge[0] = on ? 1 : 0;
        SetChannel(1);
        return true;
    }
    if (name == "baseeditmergealarm" && is(uinotify::kEnTextchanged)) {
        // A half-typed or empty number is stored as it reads, an empty edit as 0. The range is
        // tested only in CheckData, so typing is never interrupted.
        StoreLe32(m_tEdit.merge + 1, uint32_t(std::atoi(msg.pSender->GetText().GetData())));
        SetChannel(1);
        return true;
    }
    if (name == "basebeepsupport" && is(uinotify::kBnClick)) {
        m_tEdit.beep = Checked("basebeepsupport") ? 1 : 0;
        SetChannel(1);
        return true;
    }
    return false;
}

bool CNcSysMgrBase::CheckData(CControlUI*) {
    const uint8_t autoFrame = Checked("baseautoframe") ? 1 : 0;
    // Not just a check: the auto-frame box enters the block here, in the high four bits. SaveData
    // must therefore call this before it sends the configuration block.
    m_tEdit.cfg[kRecLevelAt] = uint8_t((m_tEdit.cfg[kRecLevelAt] & 0x0F) | autoFrame << 4);
    CControlUI* edit = m_pOwner ? m_pOwner->FindControl("baseeditmergealarm") : nullptr;
    // The number matters only while its edit is visible and merging is ticked; otherwise a value
    // out of range does not hold up the save.
    if (edit && edit->IsVisible() && Checked("basecheckmergealarm")) {
        const int value = std::atoi(edit->GetText().GetData());
        if (value < kMergeMin || value > kMergeMax) {
            if (m_pTips) m_pTips->ShowError(LangStr(28062), edit);
            return false;
        }
    }
    return true;
}

bool CNcSysMgrBase::SaveData(CControlUI* pageCtrl) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    // Comes first, because the checks and comparisons below work on m_tEdit.
    UpdateData(pageCtrl, true);
    CControlUI* name = m_pOwner ? m_pOwner->FindControl("dvsname") : nullptr;
    if (name && name->GetText().IsEmpty()) {
        if (m_pTips) m_pTips->ShowError(LangStr(29004), name);
        return false;
    }
    if (!CheckData(pageCtrl)) return false;
    // An empty set of tips stands in when the page was given none, so the steps below can use a
    // reference without testing it.
    static const TSysMgrTips kNoTips;
    const TSysMgrTips& tips = m_pTips ? *m_pTips : kNoTips;
    bool saved = false;
    // False means either "unchanged" or "refused". A caller that wants to log a refusal must
    // therefore test for a difference before calling.
    const auto send = [&](uint32_t type, const void* edit, void* loaded, uint32_t len) {
        if (std::memcmp(edit, loaded, len) == 0) return false;
        if (!SetNvrCfgParam(this, type, edit, len, 1)) return false;
        // The loaded copy follows only an accepted write, so a refused block still differs and
        // goes out again with the next save.
        std::memcpy(loaded, edit, len);
        saved = true;
        return true;
    };
    const auto nameOf = [](const uint8_t* cfg) {
        const char* text = reinterpret_cast<const char*>(cfg + kNameAt);
        return std::string(text, strnlen(text, kNameLen));
    };
    // Must be worked out before the send: once the block is accepted, both copies hold the new
    // name and the change could no longer be seen.
    const bool renamed = nameOf(m_tEdit.cfg) != nameOf(m_tLoaded.cfg);
    if (send(kCfgType, m_tEdit.cfg, m_tLoaded.cfg, kCfgLen) && renamed)
        if (IUikitNvr* nvr = UikitNvr(GetNvrIndex())) nvr->Renamed(nameOf(m_tEdit.cfg));
    TNvrKind k;
    // Asked again after the first write, and the save ends here with false if the NVR is no longer
    // there.
    if (!NvrKind(&k)) return false;
    if (k.version >= kCloudVersion) {
        m_tEdit.cloud[kCloudAt] = Checked("baseconnectcloudserver") ? 1 : 0;
        TDataExchange dx;
        dx.bSave = 1;
        dx.pManager = m_pOwner;
        ExchangeComboData(&dx, "BitrateControlCombo", m_tEdit.cloud[kBitrateAt]);
        if (k.version >= kGatewayVersion) m_tEdit.cloud[kGatewayAt] = Checked("gatewaymode") ? 1 : 0;
        // The flag is only remembered here. ConfirmNvrAction runs once near the end, after the
        // other blocks have gone out.
        if (send(kCloudType, m_tEdit.cloud, m_tLoaded.cloud, kCloudLen)) SetPageFlag(true);
    }
    // The NVR number goes out on block 1 as last read or written by this page or the
    // platform page.
    if (m_pSysBlock->known) {
        // Both copies take the shared bytes and only the number is put back, so byte 0 is the only
        // one that can still differ. Without this, saving the number would undo what the platform
        // page wrote to the same block.
        const uint8_t number = m_tEdit.sys[0];
        std::memcpy(m_tLoaded.sys, m_pSysBlock->bytes, kSysLen);
        std::memcpy(m_tEdit.sys, m_pSysBlock->bytes, kSysLen);
        m_tEdit.sys[0] = number;
    }
    // The accepted bytes go back to the shared block for the platform page to build on.
    if (send(kSysType, m_tEdit.sys, m_tLoaded.sys, kSysLen)) m_pSysBlock->Take(m_tEdit.sys);
    if (k.version >= kBeepVersion) {
        m_tEdit.beep = Checked("basebeepsupport") ? 1 : 0;
        send(kBeepType, &m_tEdit.beep, &m_tLoaded.beep, 1);
    }
    // The difference is tested first, so that a false from send can only mean a refusal and the
    // log line is right.
    if (m_bRecSpeed && Differs(m_tEdit.net, m_tLoaded.net) && !send(kNetType, m_tEdit.net, m_tLoaded.net, kNetLen))
        UikitLogError("CDlgNvrCfgPage::SaveChanged 保存录像下载速度失败\n");
    // These helpers report whether they saved anything, which counts towards the success message
    // below.
    if (SaveExtension(k, tips)) saved = true;
    bool onvif64Changed = false;
    if (SaveOnvif(k, tips, &onvif64Changed)) saved = true;
    SaveStreamAndFlow(k, tips);
    if (k.version >= kMergeVersion) {
        // This box has no handler in Notify, so it is collected here, just before the block is
        // compared.
        StoreLe32(m_tEdit.merge + 5, Checked("baseonvifsupportalarm") ? 1 : 0);
        if (Differs(m_tEdit.merge, m_tLoaded.merge) && !send(kMergeType, m_tEdit.merge, m_tLoaded.merge, kMergeLen))
            UikitLogError("设置告警合并失败\n");
    }
    bool ssh = false;
    if (HasTelnetOrSsh(k, &ssh)) {
        if (ssh) {
            m_tEdit.ssh = Checked("checkBtnSSH") ? 1 : 0;
            if (m_tEdit.ssh != m_tLoaded.ssh && !send(kSshType, &m_tEdit.ssh, &m_tLoaded.ssh, 1))
                UikitLogError("设置SSH服务失败\n");
        } else {
            m_tEdit.telnet = Checked("checkBtnTELNET") ? 1 : 0;
            if (m_tEdit.telnet != m_tLoaded.telnet && !send(kTelnetType, &m_tEdit.telnet, &m_tLoaded.telnet, 1))
                UikitLogError("设置TELNET服务失败\n");
        }
    }
    // The NVR takes a new 64-channel ONVIF switch only by restarting, and that restart also
    // takes every other setting saved above: it is started unasked and ends the save.
    if (onvif64Changed) {
        // Clears a pending confirmation, since the restart below takes its place.
        SetPageFlag(false);
        RestartNow(tips);
        return true;
    }
    if (GetPageFlag()) {
        // Cleared before the question, so that the next save does not ask again unless the cloud
        // block is sent once more.
        SetPageFlag(false);
        ConfirmNvrAction();
    }
    // Success is announced only if something was accepted. A save with nothing to send still
    // returns true, but silently.
    if (saved) {
        tips.ShowSuccess(LangStr(29112));
        SetChannel(0);
    }
    return true;
}

// Collects the controls straight into m_tEdit, which leaves m_tLoaded untouched as the reference.
// While a load is out the page counts as unchanged.
bool CNcSysMgrBase::IsModified(CControlUI* pageCtrl) {
    if (Loading()) return false;
    UpdateData(pageCtrl, true);
    // Logs the reason unless it is empty, and returns true so that it can stand in a return
    // expression.
    const auto changed = [](const char* line) {
        if (*line) UikitLogInfo("%s", line);
        return true;
    };
    if (Differs(m_tEdit.cfg, m_tLoaded.cfg) || Differs(m_tEdit.sys, m_tLoaded.sys))
        return changed("[Debug]m_tNvrCfg changed!\n");
    if (m_bRecSpeed && Differs(m_tEdit.net, m_tLoaded.net)) return changed("[Debug]m_tDevNetCfg changed!\n");
    if (const char* line = OnvifModified()) return changed(line);
    // The log line is written only if the block differs, because the right side runs only then.
    return Differs(m_tEdit.merge, m_tLoaded.merge) && changed("[Debug] m_tMergeAlarm changed!\n");
}

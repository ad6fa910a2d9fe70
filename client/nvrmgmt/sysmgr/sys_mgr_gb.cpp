#include "client/nvrmgmt/sysmgr/sys_mgr_gb.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/nvrmgmt/admin/gb_attrs/gb_attr_opener.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_plan.h"
#include "client/uikit/animate_hor.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/nclib_wm.h"

using namespace sysmgr_gb;

namespace {

constexpr uint32_t kReadVersion = 12815, kNewerVersion = 12828, kSecondLayoutVersion = 12839;
constexpr int kOldHighLevelHeight = 140;
constexpr uint32_t kCountMax = kTableEntries, kRelinkMin = 60;
constexpr int kDeviceIdText = 20520, kPlatformIdText = 20521;
constexpr int kOffText = 20174, kRegisteredText = 20173, kNotRegisteredText = 20166;
constexpr int kShortIdText = 29040, kZeroAddressText = 29017, kZeroValueText = 29041, kNoDomainText = 29042;
constexpr int kEmptyText = 29043, kCountText = 29044, kNoChanIdText = 29104, kTimeVisibleText = 29110;
constexpr int kRelinkText = 29111, kSavedText = 29112, kNotSavedText = 29116, kNotReadText = 65102;
constexpr int kPortRangeText = 29019, kValueRangeText = 238;
constexpr uint32_t kWordMax = 0xFFFF;

// The edits whose numbers the record keeps in 16 bits, and the text that tells their range.
const struct {
    const char* edit;
    CTextNo range;
} kWordEdits[] = {{"gbmgrdomainport", TextNo(kPortRangeText)},
                  {"gbmgrlistenport", TextNo(kPortRangeText)},
                  {"gbmgrdvsport", TextNo(kPortRangeText)},
                  {"gbmgraliveinterval", TextNo(kValueRangeText)},
                  {"gbmgrdisctimeout", TextNo(kValueRangeText)}};

// Edit limits.
const struct {
    const char* edit;
    UINT chars;
} kLimits[] = {{"gbmgrlocalgbno", 20},   {"gbmgrdomaingbno", 20},   {"gbmgrlistenport", 5},  {"gbmgrdomainport", 5},
               {"gbmgrdomianname", 256}, {"gbmgraliveinterval", 5}, {"gbmgrdisctimeout", 5}, {"gbmgrusername", 64},
               {"gbmgrpassword", 128},   {"gbmgrchancount", 3},     {"gbmgralarmnum", 3},    {"gbmgrtimevisible", 6},
               {"gbmgrtimerelink", 4},   {"gbmgrdvsport", 5}};
// The fields InitPage disables until the record is read.
const char* const kInitiallyOff[] = {"gbmgrlocalgbno",   "gbmgrdomaingbno", "gbmgrdomainip",      "gbmgrdomainport",
                                     "gbmgrlistenip",    "gbmgrlistenport", "gbmgrdomianname",    "gbmgraliveinterval",
                                     "gbmgrdisctimeout", "gbmgrusername",   "gbmgrpassword",      "gbmgrchancount",
                                     "gbmgrtimevisible", "gbmgrchaninfo",   "gbmgralarmchaninfo", "gbmgrbtnhighlevel"};
// The eighteen fields of the switch rule.
const char* const kSwitched[] = {"gbmgrlocalgbno",   "gbmgrdomaingbno",   "gbmgrdomainip",    "gbmgrdomainport",
                                 "gbmgrlistenip",    "gbmgrlistenport",   "gbmgrdomianname",  "gbmgraliveinterval",
                                 "gbmgrdisctimeout", "gbmgrusername",     "gbmgrpassword",    "gbmgrchancount",
                                 "gbmgrchaninfo",    "gbmgrbtnhighlevel", "gbmgrtimevisible", "gbmgralarmchaninfo",
                                 "gbmgralarmnum",    "gbmgrtimerelink"};

bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }
bool From(const TNotifyUI& msg, const char* name) {
    return msg.pSender && strcasecmp(msg.pSender->GetName().GetData(), name) == 0;
}
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
// Clears the first `max` bytes of the field and copies as much of the text as fits there.
template <size_t N>
void PutField(char (&field)[N], const char* text, size_t max) {
    std::memset(field, 0, max);
    std::memcpy(field, text, strnlen(text, max));
}
uint32_t Decimal(CControlUI* c) { return c ? uint32_t(std::strtoul(c->GetText().GetData(), nullptr, 10)) : 0; }
CDuiIPAddress* Ip(CControlUI* c) { return c ? static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")) : nullptr; }
// A dotted text as the address control shows it: one that does not parse, and the
// broadcast address, show 0.0.0.0.
void ShowDotted(CControlUI* c, const std::string& text) {
    CDuiIPAddress* ip = Ip(c);
    if (!ip) return;
    in_addr a{};
    uint32_t host = inet_pton(AF_INET, text.c_str(), &a) == 1 ? ntohl(a.s_addr) : 0;
    if (host == 0xFFFFFFFFu) host = 0;
    ip->SetIP(BYTE(host >> 24), BYTE(host >> 16), BYTE(host >> 8), BYTE(host));
}
std::string Dotted(uint32_t host) {
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", host >> 24, host >> 16 & 0xFF, host >> 8 & 0xFF, host & 0xFF);
    return text;
}

}  // namespace

namespace sysmgr_gb {

int IdKind(const std::string& id) {
    if (id.size() != kIdChars) return -1;
    const long type = std::strtol(id.substr(10, 3).c_str(), nullptr, 10);
    return type >= 200 && type <= 299 ? 1 : 0;
}

}  // namespace sysmgr_gb

CNcSysMgrGB::CNcSysMgrGB(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("gbparam", owner, nvrIndex), m_pTips(tips), m_load(owner, "gbparam", tips, nvrIndex) {
    SetPageFlag(false);
    UpdateData(nullptr, false);
    InitPage();
}

bool CNcSysMgrGB::NvrPresent() const {
    return m_byNvrIndex >= 1 && m_byNvrIndex <= 128 && UikitNvr(m_byNvrIndex) != nullptr;
}

uint32_t CNcSysMgrGB::Version() const {
    IUikitNvr* nvr = NvrPresent() ? UikitNvr(m_byNvrIndex) : nullptr;
    return nvr ? nvr->GetNvrVersion() : 0;
}

bool CNcSysMgrGB::SecondLayout() const {
    IUikitNvr* nvr = NvrPresent() ? UikitNvr(m_byNvrIndex) : nullptr;
    return nvr && IsTypeInGroup(ESysMgrGroup::A2, nvr->GetNvrType()) && nvr->GetNvrVersion() >= kSecondLayoutVersion;
}

const char* CNcSysMgrGB::SwitchName() const { return SecondLayout() ? "gbmgrcheckgbhisi" : "gbmgrcheckgb"; }
const char* CNcSysMgrGB::StateName() const { return SecondLayout() ? "gbmgrconstatehisi" : "gbmgrconstate"; }

bool CNcSysMgrGB::UpdateData(CControlUI*, bool bSave) {
    // The records are packed: their numbers are read and written byte-wise, not through
    // pointers that may not be aligned.
    const struct {
        const char* edit;
        void* field;
        size_t size;
    } kNumbers[] = {
        {"gbmgrdomainport", &m_tGb.wDomainPort, sizeof m_tGb.wDomainPort},
        {"gbmgrlistenport", &m_tGb.wListenPort, sizeof m_tGb.wListenPort},
        {"gbmgraliveinterval", &m_tGb.wAliveInterval, sizeof m_tGb.wAliveInterval},
        {"gbmgrdisctimeout", &m_tGb.wDiscTimeout, sizeof m_tGb.wDiscTimeout},
        {"gbmgrchancount", &m_tGb.dwChanCount, sizeof m_tGb.dwChanCount},
        {"gbmgralarmnum", &m_tAlarmCount.dwCount, sizeof m_tAlarmCount.dwCount},
    };
    const bool filling = m_bFilling;
    m_bFilling = true;
    for (const auto& n : kNumbers) {
        CControlUI* c = Find(n.edit);
        if (!c) continue;
        if (bSave) {
            const CDuiString typed = c->GetText();
            const char* text = typed.GetData();
            char* end = nullptr;
            const unsigned long v = std::strtoul(text, &end, 10);
            if (end == text) continue;  // no number: the value stays
            const uint16_t word = uint16_t(std::min<unsigned long>(v, kWordMax));
            const uint32_t dword = uint32_t(v);
            std::memcpy(n.field, n.size == sizeof word ? static_cast<const void*>(&word) : &dword, n.size);
        } else {
            uint16_t word = 0;
            uint32_t dword = 0;
            if (n.size == sizeof word) {
                std::memcpy(&word, n.field, sizeof word);
                dword = word;
            } else {
                std::memcpy(&dword, n.field, sizeof dword);
            }
            c->SetText(std::to_string(dword).c_str());
        }
    }
    m_bFilling = filling;
    return Find("gbmgrlocalgbno") != nullptr;
}

bool CNcSysMgrGB::InitPage() {
    for (const auto& l : kLimits)
        if (CControlUI* c = Find(l.edit))
            if (auto* e = static_cast<CEditUI*>(c->GetInterface("Edit"))) e->SetMaxChar(l.chars);
    if (CControlUI* c = Find("gbxinjiangexpandbtn")) c->SetVisible(GbAttrOpenerOffered());
    if (CControlUI* c = Find("gbmgrhorhighlevel")) c->SetVisible(false);
    for (const char* name : kInitiallyOff) Enable(name, false);
    if (!NvrPresent()) return false;
    if (Version() < kNewerVersion) {
        for (const char* row : {"gbmgrhoralarmnum", "gbmgrhortimerelink", "gbmgrhortimevisible"})
            if (CControlUI* c = Find(row)) c->SetVisible(false);
        if (CControlUI* c = Find("gbmgrhorhighlevel")) c->SetFixedHeight(kOldHighLevelHeight);
    }
    return true;
}

// The packed fields are copied first: std::min would bind a reference to an unaligned one.
int CNcSysMgrGB::ChanCount() const { return int(std::min(uint32_t{m_tGb.dwChanCount}, kCountMax)); }
int CNcSysMgrGB::AlarmCount() const { return int(std::min(uint32_t{m_tAlarmCount.dwCount}, kCountMax)); }

bool CNcSysMgrGB::LocalIsPlatform() const { return (m_tGb.dwWordA & kPlatformIdBit) != 0; }

void CNcSysMgrGB::Classify(const std::string& id) {
    const int kind = IdKind(id);
    if (kind < 0) return;
    if (kind == 1)
        m_tGb.dwWordA |= kPlatformIdBit;
    else
        m_tGb.dwWordA &= ~kPlatformIdBit;
}

void CNcSysMgrGB::FillTip(const std::string& id) {
    const int kind = IdKind(id);
    if (CControlUI* c = Find("gbmgrlabellocalgbnotip"))
        c->SetText(kind < 0 ? "" : (kind == 1 ? LangStr(kPlatformIdText) : LangStr(kDeviceIdText)));
}

void CNcSysMgrGB::UpdateGbSwitch() {
    const bool on = Checked(SwitchName());
    for (const char* name : kSwitched) Enable(name, on);
    if (on && Decimal(Find("gbmgralarmnum")) == 0) Enable("gbmgralarmchaninfo", false);
}

void CNcSysMgrGB::ShowState(bool registered) {
    if (CControlUI* c = Find(StateName()))
        c->SetText(m_tGb.dwSwitch == 0 ? LangStr(kOffText)
                                       : (registered ? LangStr(kRegisteredText) : LangStr(kNotRegisteredText)));
}

void CNcSysMgrGB::ShowRecord() {
    m_bFilling = true;
    const bool second = SecondLayout();
    if (CControlUI* c = Find("gbmgrlocalgbno")) c->SetText(FieldText(m_tGb.szLocalId).c_str());
    if (CControlUI* c = Find("gbmgrdomaingbno")) c->SetText(FieldText(m_tGb.szDomainId).c_str());
    ShowDotted(Find("gbmgrdomainip"), FieldText(m_tGb.szDomainIp));
    ShowDotted(Find("gbmgrlistenip"), FieldText(m_tGb.szListenIp));
    if (CControlUI* c = Find("gbmgrusername")) c->SetText(FieldText(m_tGb.szUser).c_str());
    if (CControlUI* c = Find("gbmgrpassword")) c->SetText(FieldText(m_tGb.szPassword).c_str());
    if (CControlUI* c = Find("gbmgrdomianname")) c->SetText(FieldText(m_tGb.szDomainName).c_str());
    UpdateData(nullptr, false);
    SetChecked(SwitchName(), m_tGb.dwSwitch != 0);
    if (second) {
        SetChecked("gbmgrdvs", (m_tGb.dwWordB & kDvsBit) != 0);
        Enable("gbmgrdvsport", Checked("gbmgrdvs"));
    }
    UpdateGbSwitch();
    const std::string local = FieldText(m_tGb.szLocalId);
    const int kind = IdKind(local);
    FillTip(local);
    if (kind != 0) {
        Enable("gbmgrchancount", false);
        Enable("gbmgrchaninfo", false);
    }
    ShowState(m_tGb.dwState != 0);
    if (Version() >= kNewerVersion) {
        if (CControlUI* c = Find("gbmgrtimevisible"))
            c->SetText(std::to_string(m_tGb.dwWordB & kTimeVisibleMask).c_str());
        if (CControlUI* c = Find("gbmgrdvsport")) c->SetText(std::to_string(m_tGb.dwWordA >> 16).c_str());
        if (CControlUI* c = Find("gbmgrtimerelink")) c->SetText(std::to_string(m_tGb.dwWordA & kRelinkMask).c_str());
    }
    m_bFilling = false;
}

bool CNcSysMgrGB::LoadData(CControlUI*) {
    if (!NvrPresent()) return false;
    const uint32_t version = Version();
    if (version >= kReadVersion) {
        const bool second = SecondLayout();
        for (const char* name : {"horhisi_1", "horhisi_3"})
            if (CControlUI* c = Find(name)) c->SetVisible(second);
        for (const char* name : {"horx86_1", "horx86_2"})
            if (CControlUI* c = Find(name)) c->SetVisible(!second);
    }
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    TSysMgrGbRead state;
    state.chan.assign(sizeof m_abyChan, 0);
    state.alarms.assign(sizeof m_abyAlarm, 0);
    // The records wait for the NVR: they are read on the asker's thread.
    m_load.Ask<TSysMgrGbRead>(
        std::move(state),
        [nvr, version](TSysMgrGbRead& r) {
            const auto get = [nvr](uint32_t type, void* buf, size_t len) {
                return nvr->GetSystemParam(type, buf, uint32_t(len)) == 0;
            };
            if (version >= kReadVersion) {
                r.gbRead = get(kGbType, &r.gb, kGbLen);
                r.chanRead = get(kChanType, r.chan.data(), r.chan.size());
            }
            if (version >= kNewerVersion) {
                r.countRead = get(kAlarmCountType, &r.count, kAlarmCountLen);
                r.alarmsRead = get(kAlarmType, r.alarms.data(), r.alarms.size());
            }
        },
        [this, version](const TSysMgrGbRead& r) { TakeRead(version, r); });
    return true;
}

void CNcSysMgrGB::TakeRead(uint32_t version, const TSysMgrGbRead& r) {
    if (version >= kReadVersion) {
        if (r.gbRead) {
            m_tGb = r.gb;
            Classify(FieldText(m_tGb.szLocalId));
            if (IdKind(FieldText(m_tGb.szLocalId)) < 0)
                if (CControlUI* c = Find("gbmgrlabellocalgbnotip")) c->SetText("");
            m_tGbLoaded = m_tGb;
            ShowRecord();
        } else {
            UikitLogError("CNcSysMgrGB 获取国标参数失败\n");
        }
        if (r.chanRead) {
            std::memcpy(m_abyChan, r.chan.data(), sizeof m_abyChan);
            std::memcpy(m_abyChanLoaded, r.chan.data(), sizeof m_abyChan);
        } else {
            UikitLogError("CNcSysMgrGB 获取国标通道失败\n");
        }
    }
    if (version >= kNewerVersion) {
        if (r.countRead) {
            m_tAlarmCount = m_tAlarmCountLoaded = r.count;
            m_bFilling = true;
            UpdateData(nullptr, false);
            m_bFilling = false;
            Enable("gbmgralarmchaninfo", r.count.dwCount != 0 && Checked(SwitchName()));
        } else {
            UikitLogError("CNcSysMgrGB 获取国标告警通道数失败\n");
        }
        if (r.alarmsRead) {
            std::memcpy(m_abyAlarm, r.alarms.data(), sizeof m_abyAlarm);
            std::memcpy(m_abyAlarmLoaded, r.alarms.data(), sizeof m_abyAlarm);
        } else {
            UikitLogError("CNcSysMgrGB 获取国标告警通道信息失败\n");
        }
    }
    // Every record of this version was read once: a later failed read keeps those copies.
    const bool all = (version < kReadVersion || (r.gbRead && r.chanRead)) &&
                     (version < kNewerVersion || (r.countRead && r.alarmsRead));
    if (all) m_bKnown = true;
    if (m_tGb.dwChanCount == 0) Enable("gbmgrchaninfo", false);
}

void CNcSysMgrGB::OnLocalIdChanged(const std::string& id) {
    PutField(m_tGb.szLocalId, id.c_str(), kIdChars);
    const int kind = IdKind(id);
    FillTip(id);
    if (kind < 0) return;
    Classify(id);
    if (kind == 0) {
        Enable("gbmgrchancount", true);
        Enable("gbmgrchaninfo", true);
        UpdateGbSwitch();
        const uint32_t n = Decimal(Find("gbmgrchancount"));
        Enable("gbmgrchaninfo", n >= 1 && n <= kCountMax);
    } else {
        Enable("gbmgrchancount", false);
        Enable("gbmgrchaninfo", false);
    }
}

void CNcSysMgrGB::ShowChanInfo(bool alarm) {
    UpdateData(nullptr, true);
    HWND owner = m_pOwner ? m_pOwner->GetPaintWindow() : nullptr;
    uint8_t* table = alarm ? m_abyAlarm : m_abyChan;
    CNcSysMgrGBChanInfo wnd(alarm ? CNcSysMgrGBChanInfo::kAlarm : CNcSysMgrGBChanInfo::kVideo,
                            alarm ? AlarmCount() : ChanCount(), m_byNvrIndex, table);
    if (wnd.Run(owner) == CNcSysMgrGBChanInfo::kSaved) std::memcpy(table, wnd.Table().data(), wnd.Table().size());
}

bool CNcSysMgrGB::Notify(TNotifyUI& msg) {
    if (msg.dwTimestamp == WM_NCLIB_GB_REG_CM_STATE_NTY && msg.lParam) {
        uint32_t word = 0;
        std::memcpy(&word, reinterpret_cast<const void*>(msg.lParam), sizeof word);
        m_bRegistered = word != 0;
        ShowState(m_bRegistered);
    }
    if (m_bFilling || !msg.pSender) return false;
    if (Is(msg, uinotify::kBnClick)) {
        if (From(msg, "gbmgrchaninfo") || From(msg, "gbmgralarmchaninfo")) {
            ShowChanInfo(From(msg, "gbmgralarmchaninfo"));
        } else if (From(msg, "gbmgrbtnhighlevel")) {
            if (CControlUI* c = Find("gbmgrhorhighlevel")) c->SetVisible(!c->IsVisible());
        } else if (From(msg, "gbmgrcheckgb") || From(msg, "gbmgrcheckgbhisi")) {
            UpdateGbSwitch();
        } else if (From(msg, "gbmgrdvs")) {
            Enable("gbmgrdvsport", Checked("gbmgrdvs"));
        } else if (From(msg, "gbxinjiangexpandbtn")) {
            OpenGbAttrWindow(m_byNvrIndex);
        } else {
            return false;
        }
        return true;
    }
    if (Is(msg, uinotify::kIpFiledChanged) && (From(msg, "gbmgrdomainip") || From(msg, "gbmgrlistenip"))) {
        char(&field)[16] = From(msg, "gbmgrdomainip") ? m_tGb.szDomainIp : m_tGb.szListenIp;
        std::memset(field, 0, 15);
        if (CDuiIPAddress* ip = Ip(msg.pSender))
            if (ip->GetIP() != 0) PutField(field, Dotted(ip->GetIP()).c_str(), 15);
        return true;
    }
    if (!Is(msg, uinotify::kEnTextchanged)) return false;
    const std::string text = msg.pSender->GetText().GetData();
    for (const auto& w : kWordEdits) {
        if (!From(msg, w.edit)) continue;
        // A number over the range is held at its largest, and told beside its edit.
        if (std::strtoul(text.c_str(), nullptr, 10) > kWordMax) {
            msg.pSender->SetText(std::to_string(kWordMax).c_str());
            char line[256];
            std::snprintf(line, sizeof line, LangStrOf(w.range), 1, int(kWordMax));
            m_pTips->ShowError(line, msg.pSender);
        }
        return true;
    }
    if (From(msg, "gbmgrlocalgbno")) {
        OnLocalIdChanged(text);
    } else if (From(msg, "gbmgrdomaingbno")) {
        PutField(m_tGb.szDomainId, text.c_str(), kIdChars);
    } else if (From(msg, "gbmgrusername")) {
        PutField(m_tGb.szUser, text.c_str(), 64);
    } else if (From(msg, "gbmgrpassword")) {
        PutField(m_tGb.szPassword, text.c_str(), 128);
    } else if (From(msg, "gbmgrdomianname")) {
        PutField(m_tGb.szDomainName, text.c_str(), 256);
    } else if (From(msg, "gbmgrtimerelink")) {
        m_tGb.dwWordA =
            (m_tGb.dwWordA & ~kRelinkMask) | (uint32_t(std::strtoul(text.c_str(), nullptr, 10)) & kRelinkMask);
    } else if (From(msg, "gbmgrchancount") || From(msg, "gbmgralarmnum")) {
        const uint32_t n = uint32_t(std::strtoul(text.c_str(), nullptr, 10));
        Enable(From(msg, "gbmgrchancount") ? "gbmgrchaninfo" : "gbmgralarmchaninfo", n >= 1 && n <= kCountMax);
    } else {
        return false;
    }
    return true;
}

std::string CNcSysMgrGB::LabelLessLast(const char* label) const {
    CControlUI* c = Find(label);
    std::string text = c ? c->GetText().GetData() : "";
    if (!text.empty()) text.pop_back();
    return text;
}

bool CNcSysMgrGB::Fail(const char* format, const char* beside, const std::string& arg, bool advanced) {
    char message[512];
    std::snprintf(message, sizeof message, format, arg.c_str(), 1);
    CControlUI* at = Find(beside);
    if (advanced) {
        CControlUI* section = Find("gbmgrhorhighlevel");
        if (!section || !section->IsVisible()) at = Find("gbmgrbtnhighlevel");
    }
    m_pTips->ShowError(message, at);
    return false;
}

bool CNcSysMgrGB::CheckData(CControlUI*) {
    UpdateData(nullptr, true);
    const auto zero = [this](const char* name) {
        CDuiIPAddress* ip = Ip(Find(name));
        return !ip || ip->GetIP() == 0;
    };
    if (FieldText(m_tGb.szDomainId).size() < kIdChars)
        return Fail(LangStr(kShortIdText), "gbmgrdomaingbno", LabelLessLast("gbmgrlabeldomaingbno"));
    if (zero("gbmgrdomainip"))
        return Fail(LangStr(kZeroAddressText), "gbmgrdomainip", LabelLessLast("gbmgrlabeldomainip"));
    if (m_tGb.wDomainPort == 0) return Fail(LangStr(kZeroValueText), "gbmgrdomainport");
    if (FieldText(m_tGb.szLocalId).size() < kIdChars)
        return Fail(LangStr(kShortIdText), "gbmgrlocalgbno", LabelLessLast("gbmgrlabellocalgbno"));
    if (zero("gbmgrlistenip"))
        return Fail(LangStr(kZeroAddressText), "gbmgrlistenip", LabelLessLast("gbmgrlabellistenip"), true);
    if (m_tGb.wListenPort == 0) return Fail(LangStr(kZeroValueText), "gbmgrlistenport", "", true);
    if (FieldText(m_tGb.szDomainName).empty()) return Fail(LangStr(kNoDomainText), "gbmgrdomianname", "", true);
    if (m_tGb.wAliveInterval == 0) return Fail(LangStr(kZeroValueText), "gbmgraliveinterval", "", true);
    if (m_tGb.wDiscTimeout == 0) return Fail(LangStr(kZeroValueText), "gbmgrdisctimeout", "", true);
    if (FieldText(m_tGb.szUser).empty())
        return Fail(LangStr(kEmptyText), "gbmgrusername", LabelLessLast("gbmgrlabelusername"));
    if (FieldText(m_tGb.szPassword).empty())
        return Fail(LangStr(kEmptyText), "gbmgrpassword", LabelLessLast("gbmgrlabelpassword"));
    if (!LocalIsPlatform() && (m_tGb.dwChanCount < 1 || m_tGb.dwChanCount > kCountMax))
        return Fail(LangStr(kCountText), "gbmgrchancount");
    if (!NvrPresent()) return false;
    if (Version() >= kNewerVersion) {
        if ((m_tGb.dwWordB & kTimeVisibleMask) == 0) return Fail(LangStr(kTimeVisibleText), "gbmgrtimevisible");
        if ((m_tGb.dwWordA & kRelinkMask) < kRelinkMin) return Fail(LangStr(kRelinkText), "gbmgrtimerelink");
        // The alarm table holds 256 entries.
        if (m_tAlarmCount.dwCount > kCountMax) return Fail(LangStr(kCountText), "gbmgralarmnum");
    }
    return true;
}

void CNcSysMgrGB::MoveSwitches() {
    if (SecondLayout()) {
        m_tGb.dwSwitch = Checked("gbmgrcheckgbhisi") ? 1 : 0;
        m_tGb.dwWordB = Checked("gbmgrdvs") ? m_tGb.dwWordB | kDvsBit : m_tGb.dwWordB & ~kDvsBit;
    } else {
        m_tGb.dwSwitch = Checked("gbmgrcheckgb") ? 1 : 0;
    }
    if (Version() >= kNewerVersion) {
        m_tGb.dwWordB = (m_tGb.dwWordB & ~kTimeVisibleMask) | (Decimal(Find("gbmgrtimevisible")) & kTimeVisibleMask);
        m_tGb.dwWordA = (m_tGb.dwWordA & 0xFFFF) | std::min(Decimal(Find("gbmgrdvsport")), kWordMax) << 16;
    }
}

bool CNcSysMgrGB::IsModified(CControlUI*) {
    if (Loading() || !NvrPresent()) return false;
    UpdateData(nullptr, true);
    MoveSwitches();
    const size_t alarms = size_t(AlarmCount()) * kAlarmEntryLen;
    return std::memcmp(&m_tGb, &m_tGbLoaded, kGbLen) != 0 ||
           std::memcmp(m_abyChan, m_abyChanLoaded, sizeof m_abyChan) != 0 ||
           std::memcmp(&m_tAlarmCount, &m_tAlarmCountLoaded, kAlarmCountLen) != 0 ||
           std::memcmp(m_abyAlarm, m_abyAlarmLoaded, alarms) != 0;
}

bool CNcSysMgrGB::SaveData(CControlUI* pageCtrl) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    UpdateData(nullptr, true);
    if (!NvrPresent()) return false;
    // Records the NVR did not give are not written back with zeros in the fields never shown.
    if (!m_bKnown) {
        m_pTips->ShowError(LangStr(kNotReadText));
        return false;
    }
    MoveSwitches();
    if (!IsModified(pageCtrl)) return false;
    if (m_tGb.dwSwitch != 0 && !CheckData(pageCtrl)) return false;
    const uint32_t version = Version();
    const auto emptyEntry = [](const uint8_t* table, size_t len, int count) {
        static const uint8_t kZero[kIdChars] = {};
        for (int i = 0; i < count; ++i)
            if (std::memcmp(table + size_t(i) * len, kZero, kIdChars) == 0) return true;
        return false;
    };
    const auto notSaved = [this](const char* log) {
        UikitLogError("%s\n", log);
        m_pTips->ShowError(LangStr(kNotSavedText));
        return false;
    };
    if (version >= kReadVersion) {
        bool countChanged = false;
        if (std::memcmp(&m_tGb, &m_tGbLoaded, kGbLen) != 0) {
            countChanged = m_tGb.dwChanCount != m_tGbLoaded.dwChanCount;
            if (countChanged && !LocalIsPlatform() && emptyEntry(m_abyChan, kChanEntryLen, ChanCount())) {
                m_pTips->ShowError(LangStr(kNoChanIdText), Find("gbmgrchaninfo"));
                return false;
            }
            if (!SetNvrCfgParam(this, kGbType, &m_tGb, kGbLen, 1)) return notSaved("设置国标参数失败!");
            SetPageFlag(true);
            m_tGbLoaded = m_tGb;
            if (m_tGb.dwSwitch == 0) ShowState(false);
        }
        if ((countChanged || std::memcmp(m_abyChan, m_abyChanLoaded, sizeof m_abyChan) != 0) && !LocalIsPlatform()) {
            if (!SetNvrCfgParam(this, kChanType, m_abyChan, uint32_t(ChanCount()) * kChanEntryLen, 1))
                return notSaved("设置国标通道失败!");
            SetPageFlag(true);
            std::memcpy(m_abyChanLoaded, m_abyChan, sizeof m_abyChan);
        }
    }
    if (version >= kNewerVersion) {
        if (m_tAlarmCount.dwCount != m_tAlarmCountLoaded.dwCount &&
            emptyEntry(m_abyAlarm, kAlarmEntryLen, AlarmCount())) {
            m_pTips->ShowError(LangStr(kNoChanIdText), Find("gbmgralarmchaninfo"));
            return false;
        }
        if (std::memcmp(&m_tAlarmCount, &m_tAlarmCountLoaded, kAlarmCountLen) != 0) {
            if (!SetNvrCfgParam(this, kAlarmCountType, &m_tAlarmCount, kAlarmCountLen, 1))
                return notSaved("设置国标告警通道数失败!");
            m_tAlarmCountLoaded = m_tAlarmCount;
        }
        if (std::memcmp(m_abyAlarm, m_abyAlarmLoaded, sizeof m_abyAlarm) != 0) {
            if (!SetNvrCfgParam(this, kAlarmType, m_abyAlarm, uint32_t(AlarmCount()) * kAlarmEntryLen, 1))
                return notSaved("设置国标告警通道信息失败!");
            std::memcpy(m_abyAlarmLoaded, m_abyAlarm, sizeof m_abyAlarm);
        }
    }
    SetPageFlag(false);
    m_pTips->ShowSuccess(LangStr(kSavedText));
    return true;
}

void CNcSysMgrGB::UpdateLanguage(CControlUI*) {
    CControlUI* c = Find("gbmgrlocalgbno");
    FillTip(c ? c->GetText().GetData() : "");
    ShowState(m_bRegistered);
}

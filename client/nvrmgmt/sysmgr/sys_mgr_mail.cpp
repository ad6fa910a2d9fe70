/*
 * Edits the sender and recipient records with which an NVR sends mail, and has the NVR send a test
 * mail. LoadData reads both records away from the window thread and TakeRead shows them, keeping a
 * second copy of each as the state last read or written. Sender edits go into the record as they
 * are typed, through Notify, while the recipients are taken from their edits when a save, a
 * comparison or a test needs them. SaveData checks the input and sends just the records that
 * differ from their copies. A test runs from OnTestMail to OnVerifyResult, with the button
 * disabled in between.
 */
#include "client/nvrmgmt/sysmgr/sys_mgr_mail.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"
#include "client/core/nc_global.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_wm.h"

using namespace sysmgr_mail;

namespace {

constexpr uint32_t kMinInstance = 1, kMaxInstance = 128;
// Below the first version no record is read; below the second the user name, the sender name and
// the SSL row are hidden and not filled.
constexpr uint32_t kReadVersion = 12815, kAccountVersion = 12817;
constexpr uint32_t kPortMax = 65535;
constexpr int kFieldChars = 32, kServerChars = 127, kPortChars = 5;
constexpr uint16_t kResultSent = 0, kResultTimeout = 1, kResultRefused = 51;
constexpr int kSavedText = 29112, kSenderFailedText = 29114, kRecipientsFailedText = 29115;
constexpr int kSentText = 29098, kTimeoutText = 29102, kBadRecipientText = 29039, kNoRecipientText = 29099;

// The position in this list is the index of the recipient in the record; messages give it plus
// one.
const char* const kRecipientEdits[kRecipients] = {"mailparamdstmail1", "mailparamdstmail2", "mailparamdstmail3",
                                                  "mailparamdstmail4", "mailparamdstmail5", "mailparamdstmail6",
                                                  "mailparamdstmail7", "mailparamdstmail8"};
const char* const kAccountRows[] = {"mailparamhorusername", "mailparamhorsendername", "mailparamhorssl"};

// The sender name refuses these: ASCII marks, and full-width marks in code page 936.
constexpr char kRefusedAscii[] = "@#$&()*/\\|'[]{}<>!?;:~\" \t";
const char* const kRefusedMarks[] = {
    "\xA3\xAC", "\xA1\xA3", "\xA3\xA1", "\xA1\xAD", "\xA1\xAA", "\xA3\xA4", "\xA3\xA8", "\xA3\xA9",
    "\xA1\xA2", "\xA3\xBF", "\xA3\xBA", "\xA3\xBB", "\xA1\xB0", "\xA1\xB1", "\xA3\xA6", "\xA1\xAB",
    "\xA3\xA5", "\xA1\xC1", "\xA3\xC0", "\xA3\xA3", "\xA3\xAB", "\xA3\xAD", "\xA3\xBD", "\xA3\xBC",
    "\xA3\xBE", "\xA3\xAE", "\xA1\xA4", "\xA1\xB6", "\xA1\xB7",
};

bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }

// A fixed field: zero-filled, then as much of the text as fits (no terminator when full).
template <size_t N>
void PutField(char (&field)[N], const char* text, size_t max = N) {
    // The rest of the field must be zero because records are compared byte by byte: after "abcd"
    // is cut to "ab", a leftover "cd" would count as a change.
    std::memset(field, 0, N);
    // Callers that need a terminator pass a maximum of one less than the field.
    std::memcpy(field, text, strnlen(text, max < N ? max : N));
}
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    // The length is bounded because a full field has no terminator.
    return std::string(field, strnlen(field, N));
}

}  // namespace

namespace sysmgr_mail {

// Tells a server name from a dotted address: anything not empty that is not four plain numbers of
// 0 to 255 is a name. "10.1.1" and "1.2.3.4.5" are names for their number of parts,
// "smtp.example.com" for its letters. Empty text is neither, and gives false.
bool IsDomainName(const std::string& text) {
    if (text.empty()) return false;
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t dot = text.find('.', from);
        // Empty parts are kept, so "10.0.0." has four parts, the last one empty, and is taken for
        // a name.
        parts.push_back(text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    // Stopping at more than four parts also keeps the address built below within 32 bits.
    if (parts.size() > 4) return true;
    uint32_t address = 0;
    for (const std::string& p : parts) {
        const long v = std::strtol(p.c_str(), nullptr, 10);
        // Turning the number back into text catches what strtol lets pass: "smtp" reads as 0,
        // "010" as 10 and "5a" as 5, and none of them gives the same text again.
        if (v < 0 || v > 255 || std::to_string(v) != p) return true;
        address = address << 8 | uint32_t(v);
    }
    if (parts.size() != 4) return true;
    char text255[256] = {};
    // Four good numbers are not enough: an address that CheckIpAddress does not accept counts as a
    // name too.
    return !CNcGlobal::CheckIpAddress(1, text255, address, nullptr);
}

bool IsValidEmail(const std::string& a) {
    if (a.size() < 5) return false;
    const auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (!alnum(a[0])) return false;
    // Besides letters and digits just four marks are let through, so spaces and non-ASCII bytes
    // fail here.
    for (size_t i = 1; i < a.size(); ++i)
        if (!alnum(a[i]) && !std::strchr("_-.@", a[i])) return false;
    const size_t at = a.find('@');
    if (at == std::string::npos || a.find('@', at + 1) != std::string::npos) return false;
    size_t dots = 0;
    for (size_t i = at + 1; i < a.size(); ++i) dots += a[i] == '.';
    if (dots < 1 || dots > 3 || a.back() == '.') return false;
    // With the test for a dot at the end, this keeps dots from standing right beside the @.
    return a.find("@.") == std::string::npos && a.find(".@") == std::string::npos;
}

uint32_t DottedAddress(const std::string& text) {
    unsigned p[4];
    char tail;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &p[0], &p[1], &p[2], &p[3], &tail) != 4) return 0;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        if (p[i] > 255) return 0;
        bytes[i] = uint8_t(p[i]);
    }
    return LoadLe32(bytes);
}

}  // namespace sysmgr_mail

CNcSysMgrMail::CNcSysMgrMail(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips,
                             std::vector<std::string> sslDomains)
    : INvrDataPage("mailparam", owner, nvrIndex),
      m_pTips(tips),
      m_vSslDomains(std::move(sslDomains)),
      m_load(owner, "mailparam", tips, nvrIndex) {
    // The port edit gets its text before any record is loaded.
    UpdateData(nullptr, false);
    InitPage();
}

// A timer still running for the "sent" label is stopped, so that it does not outlast the page.
CNcSysMgrMail::~CNcSysMgrMail() {
    if (m_bTimer && m_pOwner)
        if (CControlUI* c = Find("mailparamcheck")) m_pOwner->KillTimer(c, kTestTimerId);
}

// Without an NVR the version is 0, which is below both version limits and so turns the dependent
// parts off.
uint32_t CNcSysMgrMail::Version() const {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    return nvr ? nvr->GetNvrVersion() : 0;
}

// Exchanges the port alone. The port in the sender record is not touched here; Notify sets it when
// the edit changes.
bool CNcSysMgrMail::UpdateData(CControlUI*, bool bSave) {
    CControlUI* port = Find("mailparamsmtpdomainport");
    if (!port) return false;
    if (bSave)
        m_dwPort = uint32_t(std::strtoul(port->GetText().GetData(), nullptr, 10));
    else
        port->SetText(std::to_string(m_dwPort).c_str());
    return true;
}

bool CNcSysMgrMail::InitPage() {
    if (m_byNvrIndex < kMinInstance || m_byNvrIndex > kMaxInstance || !UikitNvr(m_byNvrIndex)) return false;
    const bool account = Version() >= kAccountVersion;
    for (const char* row : kAccountRows)
        if (CControlUI* c = Find(row)) c->SetVisible(account);
    if (auto* sender = static_cast<CEditUI*>(Find("mailparamsendername"))) {
        std::string refused = kRefusedAscii;
        for (const char* m : kRefusedMarks) refused += m;
        sender->SetAttribute("charfilter", "true");
        // The filter list names the characters to refuse, not those to allow.
        sender->m_bFilterAllow = false;
        sender->SetFilterChars(refused.c_str());
    }
    return true;
}

// Looks for each configured domain anywhere in the address. Empty entries are skipped because
// strstr finds an empty string in any text.
bool CNcSysMgrMail::IsSslProvider(const char* address) const {
    for (const std::string& d : m_vSslDomains)
        if (!d.empty() && std::strstr(address, d.c_str())) return true;
    return false;
}

// For an address of a listed provider the SSL box is ticked and locked. That changes the box and
// not dwFlags; SaveData carries the box over into the record.
void CNcSysMgrMail::ApplySslRule() {
    if (IsSslProvider(FieldText(m_tSender.szAddress).c_str())) {
        SetChecked("mailparamcheckssl", true);
        Enable("mailparamcheckssl", false);
        return;
    }
    Enable("mailparamcheckssl", true);
    m_tSender.dwFlags &= 1;
    SetChecked("mailparamcheckssl", m_tSender.dwFlags & 1);
}

// The version and the NVR are fetched here, on the calling thread, so that the reading step needs
// nothing from the page. True means the read was asked for, not that it succeeded.
bool CNcSysMgrMail::LoadData(CControlUI*) {
    if (auto* port = static_cast<CEditUI*>(Find("mailparamsmtpdomainport"))) port->SetMaxChar(kPortChars);
    if (m_byNvrIndex < kMinInstance || m_byNvrIndex > kMaxInstance || !UikitNvr(m_byNvrIndex)) return false;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    const uint32_t version = Version();
    // The two records wait for the NVR: they are read on the asker's thread.
    m_load.Ask<TSysMgrMailRead>(
        TSysMgrMailRead{},
        [nvr, version](TSysMgrMailRead& r) {
            if (version < kReadVersion) return;
            // The two reads are independent: a failure of the first does not keep the second from
            // being tried, and each has its own flag.
            r.senderRead = nvr->GetSystemParam(kSenderType, &r.sender, kRecordLen) == 0;
            r.recipientsRead = nvr->GetSystemParam(kRecipientType, r.recipients, kRecipientsLen) == 0;
        },
        [this, version](const TSysMgrMailRead& r) { TakeRead(version, r); });
    return true;
}

// Shows what was read. A record that failed to read is logged, and its members and edits keep what
// they had.
void CNcSysMgrMail::TakeRead(uint32_t version, const TSysMgrMailRead& r) {
    // While this is set, Notify ignores text changes; otherwise filling the edits would run the
    // typing rules, and OnServerChanged could clear the stored server name or address.
    m_bFilling = true;
    if (version >= kReadVersion) {
        if (!r.senderRead) {
            UikitLogError("获取本地email参数失败!\n");
        } else {
            // Both copies start out equal, so that later differences from the loaded one are
            // changes to save.
            m_tSender = m_tSenderLoaded = r.sender;
            const auto set = [this](const char* name, const std::string& text) {
                if (CControlUI* c = Find(name)) c->SetText(text.c_str());
            };
            set("mailparamlocalmail", FieldText(m_tSender.szAddress));
            set("mailparammailpwd", FieldText(m_tSender.szPassword));
            // The address is taken byte by byte as it lies in memory, its first part first.
            const uint8_t* ip = reinterpret_cast<const uint8_t*>(&m_tSender.dwIp);
            char dotted[20];
            std::snprintf(dotted, sizeof dotted, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
            set("mailparamsmtpdomain", m_tSender.szDomain[0] ? FieldText(m_tSender.szDomain) : dotted);
            if (CControlUI* c = Find("mailparamsmtpip"))
                if (auto* box = static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress")))
                    box->SetIP(ip[0], ip[1], ip[2], ip[3]);
            m_dwPort = m_tSender.wPort;
            if (version >= kAccountVersion) {
                set("mailparamusername", FieldText(m_tSender.szUser));
                set("mailparamsendername", FieldText(m_tSender.szSender));
                m_tSender.dwFlags &= 1;
                SetChecked("mailparamcheckssl", m_tSender.dwFlags & 1);
                // The record stores the opposite of the box: byNoAuth 0 means a login is used, and
                // then the user name and password can be edited.
                const bool auth = m_tSender.byNoAuth == 0;
                SetChecked("mailparamchecksupport", auth);
                Enable("mailparamusername", auth);
                Enable("mailparammailpwd", auth);
                if (IsSslProvider(FieldText(m_tSender.szAddress).c_str())) Enable("mailparamcheckssl", false);
            }
        }
        // The recipients are shown even when the sender record could not be read.
        if (!r.recipientsRead) {
            UikitLogError("获取接收email参数失败!\n");
        } else {
            std::memcpy(m_atRecipients, r.recipients, kRecipientsLen);
            std::memcpy(m_atRecipientsLoaded, r.recipients, kRecipientsLen);
            for (int i = 0; i < kRecipients; ++i)
                if (CControlUI* c = Find(kRecipientEdits[i]))
                    c->SetText(FieldText(m_atRecipients[i].szAddress).c_str());
        }
    }
    // The length limits are set in any case, also for an old NVR or after a failed read.
    const auto limit = [this](const char* name, int chars) {
        if (auto* e = static_cast<CEditUI*>(Find(name))) e->SetMaxChar(UINT(chars));
    };
    for (const char* n : {"mailparamlocalmail", "mailparammailpwd", "mailparamusername", "mailparamsendername"})
        limit(n, kFieldChars);
    for (const char* n : kRecipientEdits) limit(n, kFieldChars);
    limit("mailparamsmtpdomain", kServerChars);
    // The port is shown while m_bFilling is still set, so this text change is not taken for typing
    // either.
    UpdateData(nullptr, false);
    m_bFilling = false;
}

// Keeps the server either as a name or as an address, with the other one cleared. It runs on each
// keystroke: at "10.0.0." the text is still stored as a name; the final 5 clears the name and,
// once CheckIpAddress accepts the address, sets dwIp to 0x0500000A.
void CNcSysMgrMail::OnServerChanged(const std::string& text) {
    std::memset(m_tSender.szDomain, 0, sizeof m_tSender.szDomain);
    if (IsDomainName(text)) {
        // One byte is held back for the terminator.
        PutField(m_tSender.szDomain, text.c_str(), sizeof m_tSender.szDomain - 1);
        m_tSender.dwIp = 0;
    } else {
        // An empty server is stored as no address at all.
        m_tSender.dwIp = DottedAddress(text);
    }
}

// Writes the addresses on screen into `to` and leaves the other bytes of its entries alone, so
// callers that use a copy fill it from m_atRecipients first. An edit that is not found gives an
// empty address.
void CNcSysMgrMail::TakeRecipientEdits(TNvrEmailInfo* to) const {
    for (int i = 0; i < kRecipients; ++i) {
        CControlUI* c = Find(kRecipientEdits[i]);
        PutField(to[i].szAddress, c ? c->GetText().GetData() : "", sizeof to[i].szAddress - 1);
    }
}

bool CNcSysMgrMail::Notify(TNotifyUI& msg) {
    if (msg.dwTimestamp == WM_NCLIB_MAIL_VERIFY_RES) {
        // The low 16 bits of wParam hold the result and lParam the code behind a refusal. This
        // comes before the sender test below because it needs no sender.
        OnVerifyResult(uint16_t(msg.wParam & 0xFFFF), uint32_t(msg.lParam));
        return false;
    }
    if (!msg.pSender) return false;
    const std::string name = msg.pSender->GetName().GetData();
    if (Is(msg, uinotify::kCtrlnTimer) && name == "mailparamcheck" && msg.wParam == kTestTimerId) {
        OnCheckTimer();
        return true;
    }
    if (Is(msg, uinotify::kBnClick)) {
        if (name == "mailparamcheck") {
            OnTestMail();
        } else if (name == "mailparamcheckssl") {
            // Bit 0 is the SSL choice; the other bits stay as they are.
            m_tSender.dwFlags = (m_tSender.dwFlags & ~1u) | (Checked("mailparamcheckssl") ? 1u : 0u);
        } else if (name == "mailparamchecksupport") {
            const bool auth = Checked("mailparamchecksupport");
            Enable("mailparamusername", auth);
            Enable("mailparammailpwd", auth);
            // The choice is the NVR's: it goes into the record, and so out with the next save.
            m_tSender.byNoAuth = auth ? 0 : 1;
        } else {
            return false;
        }
        return true;
    }
    if (!Is(msg, uinotify::kEnTextchanged) || m_bFilling) return false;
    const std::string text = msg.pSender->GetText().GetData();
    if (name == "mailparamsmtpdomainport") {
        const long v = std::atol(text.c_str());
        // A negative port or one above the limit becomes 65535: 70000 is replaced in the record
        // and on screen.
        m_dwPort = v < 0 || v > long(kPortMax) ? kPortMax : uint32_t(v);
        // Text that already reads 65535 is not set again, so a text change caused by this SetText
        // ends here.
        if (m_dwPort == kPortMax && v != long(kPortMax)) msg.pSender->SetText("65535");
        m_tSender.wPort = uint16_t(m_dwPort);
    } else if (name == "mailparamlocalmail") {
        PutField(m_tSender.szAddress, text.c_str(), sizeof m_tSender.szAddress - 1);
        // The address must be in the record first, since the rule reads it from there.
        ApplySslRule();
    } else if (name == "mailparammailpwd") {
        // The whole field may be filled, without a terminator; FieldText reads it back correctly.
        PutField(m_tSender.szPassword, text.c_str());
    } else if (name == "mailparamsmtpdomain") {
        OnServerChanged(text);
    } else if (name == "mailparamusername") {
        PutField(m_tSender.szUser, text.c_str());
    } else if (name == "mailparamsendername") {
        PutField(m_tSender.szSender, text.c_str());
    } else {
        return false;
    }
    return true;
}

// Compares against the records last read or written. The edits go into a local copy, so asking
// does not change what the page holds.
bool CNcSysMgrMail::IsModified(CControlUI*) {
    if (Loading()) return false;
    if (std::memcmp(&m_tSender, &m_tSenderLoaded, kRecordLen) != 0) {
        UikitLogInfo("EmailInfo changed\n");
        return true;
    }
    TNvrEmailInfo shown[kRecipients];
    std::memcpy(shown, m_atRecipients, kRecipientsLen);
    TakeRecipientEdits(shown);
    if (std::memcmp(shown, m_atRecipientsLoaded, kRecipientsLen) != 0) {
        UikitLogInfo("EmailParam changed\n");
        return true;
    }
    return false;
}

bool CNcSysMgrMail::SaveData(CControlUI*) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    // Typing in the recipient edits is not followed by Notify, so they are collected before the
    // comparison.
    TakeRecipientEdits(m_atRecipients);
    // An unchanged page is done before CheckData runs, so old values that fail the checks do not
    // hold up a save.
    if (std::memcmp(&m_tSender, &m_tSenderLoaded, kRecordLen) == 0 &&
        std::memcmp(m_atRecipients, m_atRecipientsLoaded, kRecipientsLen) == 0)
        return true;
    if (!CheckData(nullptr)) return false;
    // Takes over a box that ApplySslRule ticked by itself; without this line the forced choice
    // would not reach the NVR.
    m_tSender.dwFlags = (m_tSender.dwFlags & ~1u) | (Checked("mailparamcheckssl") ? 1u : 0u);
    if (std::memcmp(&m_tSender, &m_tSenderLoaded, kRecordLen) != 0) {
        if (!SetNvrCfgParam(this, kSenderType, &m_tSender, kRecordLen, 1)) {
            UikitLogError("保存发件人信息失败\n");
            m_pTips->ShowError(LangStr(kSenderFailedText));
            return false;
        }
        // Each record is noted as written by itself: if the recipients fail after this, the next
        // save sends only them.
        m_tSenderLoaded = m_tSender;
    }
    if (std::memcmp(m_atRecipients, m_atRecipientsLoaded, kRecipientsLen) != 0) {
        if (!SetNvrCfgParam(this, kRecipientType, m_atRecipients, kRecipientsLen, 1)) {
            UikitLogError("设置目标邮箱失败\n");
            m_pTips->ShowError(LangStr(kRecipientsFailedText));
            return false;
        }
        std::memcpy(m_atRecipientsLoaded, m_atRecipients, kRecipientsLen);
    }
    m_pTips->ShowSuccess(LangStr(kSavedText));
    return true;
}

// Checks what a save needs and is milder than the test: an empty sender and empty recipients pass.
bool CNcSysMgrMail::CheckData(CControlUI*) {
    const auto text = [this](const char* name) {
        CControlUI* c = Find(name);
        return c ? std::string(c->GetText().GetData()) : std::string();
    };
    const std::string port = text("mailparamsmtpdomainport"), sender = text("mailparamlocalmail");
    // A port is digits alone and 1 to 65535: "0", "+25" and empty text fail.
    const bool isPort = !port.empty() && port.find_first_not_of("0123456789") == std::string::npos &&
                        std::strtoul(port.c_str(), nullptr, 10) >= 1 &&
                        std::strtoul(port.c_str(), nullptr, 10) <= kPortMax;
    // A bad port matters only when a server is entered.
    if (!isPort && !text("mailparamsmtpdomain").empty()) {
        ShowError(LangStr(29097), "mailparamsmtpdomainport");
        return false;
    }
    if (!sender.empty() && !IsValidEmail(sender)) {
        ShowError(LangStr(29037), "mailparamlocalmail");
        return false;
    }
    for (int i = 0; i < kRecipients; ++i) {
        const std::string to = text(kRecipientEdits[i]);
        if (!to.empty() && !IsValidEmail(to)) {
            ShowError(FormatLangInt(LangStr(kBadRecipientText), i + 1).c_str(), kRecipientEdits[i]);
            return false;
        }
    }
    return true;
}

void CNcSysMgrMail::ShowError(const char* text, const char* beside) { m_pTips->ShowError(text, Find(beside)); }

// Unlike a save, a test needs the sender, the server and the port filled in, and with a login also
// the user name and password.
bool CNcSysMgrMail::CheckTestInput() {
    const auto text = [this](const char* name) {
        CControlUI* c = Find(name);
        return c ? std::string(c->GetText().GetData()) : std::string();
    };
    const bool auth = Checked("mailparamchecksupport");
    const struct {
        bool ok;
        CTextNo lang;
        const char* beside;
    } kChecks[] = {
        {IsValidEmail(text("mailparamlocalmail")), TextNo(29037), "mailparamlocalmail"},
        {!auth || !text("mailparammailpwd").empty(), TextNo(29088), "mailparammailpwd"},
        {!text("mailparamsmtpdomainport").empty(), TextNo(29097), "mailparamsmtpdomainport"},
        {!auth || !text("mailparamusername").empty(), TextNo(29089), "mailparamusername"},
        {!text("mailparamsmtpdomain").empty(), TextNo(29038), "mailparamsmtpdomain"},
    };
    // The checks have been evaluated already; the first row that failed decides the one message
    // shown.
    for (const auto& c : kChecks)
        if (!c.ok) {
            ShowError(LangStrOf(c.lang), c.beside);
            return false;
        }
    return true;
}

// Empty rows are skipped and the first bad address ends the check. At least one address must be
// there, otherwise the message stands beside the test button.
bool CNcSysMgrMail::CheckRecipients() {
    bool any = false;
    for (int i = 0; i < kRecipients; ++i) {
        CControlUI* c = Find(kRecipientEdits[i]);
        const std::string t = c ? c->GetText().GetData() : "";
        if (t.empty()) continue;
        any = true;
        if (!IsValidEmail(t)) {
            ShowError(FormatLangInt(LangStr(kBadRecipientText), i + 1).c_str(), kRecipientEdits[i]);
            return false;
        }
    }
    if (!any) ShowError(LangStr(kNoRecipientText), "mailparamcheck");
    return any;
}

void CNcSysMgrMail::OnTestMail() {
    if (!CheckTestInput() || !CheckRecipients()) return;
    // The wait mask and the disabled button last until OnVerifyResult, which keeps a second test
    // from being started from the button.
    if (CControlUI* mask = Find("waitmask")) mask->SetVisible(true);
    Enable("mailparamcheck", false);
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    INVRDisp* disp = nvr ? nvr->Dispatcher() : nullptr;
    // Without a dispatcher no result will come, so both are undone here.
    if (!disp) {
        if (CControlUI* mask = Find("waitmask")) mask->SetVisible(false);
        Enable("mailparamcheck", true);
        return;
    }
    // The test mail goes to the recipients the operator sees.
    uint8_t request[kRecordLen + kRecipientsLen];
    TNvrEmailInfo recipients[kRecipients];
    // A local copy serves the test, so trying an address does not put it into the record to be
    // saved.
    std::memcpy(recipients, m_atRecipients, kRecipientsLen);
    TakeRecipientEdits(recipients);
    // The request is the sender record followed directly by the recipients, in the order they are
    // read.
    std::memcpy(request, &m_tSender, kRecordLen);
    std::memcpy(request + kRecordLen, recipients, kRecipientsLen);
    disp->SmtpVerify(request, sizeof request);
}

// Ends the wait for any result, also one without a branch here, which shows no text.
void CNcSysMgrMail::OnVerifyResult(uint16_t result, uint32_t code) {
    if (CControlUI* mask = Find("waitmask")) mask->SetVisible(false);
    if (result == kResultSent) {
        if (CControlUI* label = Find("mailparamlabelcheck")) label->SetText(LangStr(kSentText));
        // The "sent" text is taken away again by OnCheckTimer; m_bTimer tells the destructor
        // whether a timer is left to stop.
        if (CControlUI* button = Find("mailparamcheck"); button && m_pOwner)
            m_bTimer = m_pOwner->SetTimer(button, kTestTimerId, kTestTimerMs);
    } else if (result == kResultTimeout) {
        ShowError(LangStr(kTimeoutText), "mailparamcheck");
        UikitLogInfo("NC CHECK MAIL 响应超时.\n");
    } else if (result == kResultRefused) {
        UikitLogError("test mail refused, code %u\n", code);
        // The text is looked up by the low 16 bits of the code, while the log has all of it.
        ShowError(TSysMgrTips::ResultText(uint16_t(code)).c_str(), "mailparamcheck");
    }
    Enable("mailparamcheck", true);
}

void CNcSysMgrMail::OnCheckTimer() {
    if (CControlUI* label = Find("mailparamlabelcheck")) label->SetText("");
    // Stopping the timer at its first tick makes it a single delay.
    if (CControlUI* button = Find("mailparamcheck"); button && m_pOwner) m_pOwner->KillTimer(button, kTestTimerId);
    m_bTimer = false;
}

// The network page's service ports, time server and retransmission switch: reading, showing,
// the edits' handlers, the range and conflict checks and the writes of a save.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace sysmgr_net;

namespace {

constexpr uint32_t kPortMax = 65535, kResendMax = 65150, kLowPorts = 1024, kWebDefault = 80;
constexpr uint32_t kDownloadMin = 1024;
constexpr int kSntpWait = 1, kSntpPost = 0;
constexpr int kNotLoggedIn = 56;
constexpr size_t kConnectAt = 0, kSearchAt = 2, kResendAt = 4;

// The leading decimal digits of a text; none give 0.
uint32_t LeadingNumber(const char* text) {
    uint64_t n = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + uint64_t(*p - '0');
        if (n > 0xFFFFFFFFull) n = 0xFFFFFFFFull;
    }
    return uint32_t(n);
}

// The client's test of a host address: 0.0.0.0, or a first octet of 1 to 223 with a last
// octet of 1 to 254.
bool IsHostAddress(uint32_t a) {
    if (a == 0) return true;
    const uint32_t first = a >> 24, last = a & 0xFF;
    return first >= 1 && first <= 223 && last >= 1 && last <= 254;
}

}  // namespace

bool sysmgr_net::ParseSntpAddress(const std::string& text, uint32_t* address) {
    *address = 0;
    if (text.empty()) return true;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 4) return false;
    uint32_t a = 0;
    for (const std::string& part : parts) {
        const uint32_t n = LeadingNumber(part.c_str());
        if (!part.empty() && std::to_string(n) != part) return false;
        a = a << 8 | (n & 0xFF);
    }
    if (!IsHostAddress(a)) return false;
    *address = a;
    return true;
}

bool CNcSysMgrNet::MobilePortCondition(const TNvrKind& k) {
    return InM(k.type, k.version) || (k.type >= 194 && k.type <= 205);
}

void CNcSysMgrNet::ReadPortsAndSntp(INVRDisp* disp, const TNvrKind& k, TSysMgrNetRead* r) {
    if (!disp) return;
    TSysMgrNetRecs& e = r->edit;
    TSysMgrNetRecs& l = r->loaded;
    if (k.version == kV5120) {
        if (disp->GetNcConPortInfo(e.port20) != 0) return;
        std::memcpy(l.port20, e.port20, kPort20Len);
        r->port20Read = true;
    } else if (k.version >= kV7680) {
        if (disp->GetNcConPortInfo30Ex(e.port30) != 0) return;
        std::memcpy(l.port30, e.port30, kPort30Len);
        r->port30Read = true;
    }
    if (disp->GetSntpDns(e.sntp, k.version > kV10240 ? kSntpWait : kSntpPost) == 0)
        std::memcpy(l.sntp, e.sntp, kSntpLen);
    else
        r->logs.emplace_back("获取SNTP域名信息失败");
    ReadRetransport(disp, r);
}

void CNcSysMgrNet::ReadRetransport(INVRDisp* disp, TSysMgrNetRead* r) {
    uint8_t rec[4] = {};
    const int result = disp ? disp->GetRetransport(rec) : kNotLoggedIn;
    if (result == 0) {
        r->edit.retransport = r->loaded.retransport = LoadLe32(rec);
        return;
    }
    r->retransportResult = result;
    r->logs.emplace_back("获取丢包重传参数失败");
}

void CNcSysMgrNet::ReadMobilePort(INVRDisp* disp, const TNvrKind& k, TSysMgrNetRead* r) {
    const uint16_t v = k.version;
    const bool older = v >= kV12801 && v <= kV12819 && !InAny(k.type, {G::B, G::A, G::K}) &&
                       (!IsTypeInGroup(G::A2, k.type) || v < kV12817);
    if (!(older || MobilePortCondition(k)) || v < kV12801) return;
    uint8_t rec[2] = {};
    StoreLe16(rec, r->edit.mobilePort);
    if (disp && disp->GetMobilePhonePortInfo30(rec) == 0) r->edit.mobilePort = r->loaded.mobilePort = LoadLe16(rec);
}

void CNcSysMgrNet::ShowPorts(const TNvrKind& k) {
    const auto setText = [this](const char* name, uint32_t n) {
        if (CControlUI* c = Find(name)) c->SetText(std::to_string(n).c_str());
    };
    if (k.version == kV5120) {
        setText("netncconnectport", LoadLe16(m_tEdit.port20 + kConnectAt));
        return;
    }
    if (k.version >= kV7680) {
        setText("netncconnectport", LoadLe16(m_tEdit.port30 + kConnectAt));
        setText("netncresendport", LoadLe16(m_tEdit.port30 + kResendAt));
        const uint16_t web = LoadLe16(m_tEdit.net + kWebPortAt);
        if (web < kLowPorts && web != kWebDefault) StoreLe16(m_tEdit.net + kWebPortAt, kWebDefault);
        setText("netwebport", LoadLe16(m_tEdit.net + kWebPortAt));
    }
    if (k.version >= kV10241 && m_tEdit.sntp[0] != 0)
        if (CControlUI* c = Find("netsntpserver")) {
            std::string name(reinterpret_cast<const char*>(m_tEdit.sntp + kSntpNameAt),
                             strnlen(reinterpret_cast<const char*>(m_tEdit.sntp + kSntpNameAt), kSntpLen - 1));
            m_bSntpUpdating = true;
            c->SetText(name.c_str());
            m_bSntpUpdating = false;
        }
}

void CNcSysMgrNet::OnPortTextChanged(TNotifyUI& msg) {
    const CDuiString name = msg.pSender->GetName();
    // The edit, its largest value, the text that says its range and where its value lives.
    const struct {
        const char* edit;
        uint32_t max;
        CTextNo range;
        uint8_t* at;
    } kPorts[] = {
        {"netncconnectport", kPortMax, TextNo(29019), m_tEdit.port30 + kConnectAt},
        {"netncresendport", kResendMax, TextNo(29020), m_tEdit.port30 + kResendAt},
        {"netmobileconnectport", kPortMax, TextNo(29019), reinterpret_cast<uint8_t*>(&m_tEdit.mobilePort)},
        {"netwebport", kPortMax, TextNo(29019), m_tEdit.net + kWebPortAt},
    };
    for (const auto& p : kPorts) {
        if (name != p.edit) continue;
        const uint32_t n = LeadingNumber(msg.pSender->GetText().GetData());
        if (n > p.max) {
            msg.pSender->SetText(std::to_string(p.max).c_str());
            // A number typed over the range is told, beside its edit, as it is held back.
            if (!m_bUpdating && m_pTips) {
                char line[256];
                std::snprintf(line, sizeof line, LangStrOf(p.range), 1, int(p.max));
                m_pTips->ShowError(line, msg.pSender);
            }
            return;
        }
        if (n == LoadLe16(p.at)) return;
        StoreLe16(p.at, uint16_t(n));
        if (m_bUpdating) return;
        SetChannel(1);
        SetPageFlag(true);
        return;
    }
}

void CNcSysMgrNet::OnDownloadPortTextChanged(TNotifyUI& msg) {
    if (LeadingNumber(msg.pSender->GetText().GetData()) <= kPortMax) return;
    msg.pSender->SetText("65535");
    // Told beside the edit as it is held back, as the other ports are.
    if (!m_bUpdating && m_pTips) {
        char line[256];
        std::snprintf(line, sizeof line, LangStr(29019), 1, int(kPortMax));
        m_pTips->ShowError(line, msg.pSender);
    }
}

void CNcSysMgrNet::OnDownloadPortKillFocus(TNotifyUI& msg) {
    uint32_t n = LeadingNumber(msg.pSender->GetText().GetData());
    if (n < kDownloadMin) {
        n = kDownloadMin;
        msg.pSender->SetText("1024");
    } else if (n > kPortMax) {
        n = kPortMax;
        msg.pSender->SetText("65535");
    }
    if (n != LoadLe32(m_tEdit.download + kDownloadPortAt)) {
        StoreLe32(m_tEdit.download + kDownloadPortAt, n);
        SetChannel(1);
        SetPageFlag(true);
    }
    CheckPortConflicts();
}

void CNcSysMgrNet::OnPortKillFocus(TNotifyUI&) { CheckPortConflicts(); }

void CNcSysMgrNet::OnSntpTextChanged(TNotifyUI& msg) {
    const std::string text = msg.pSender->GetText().GetData();
    std::string kept = text.substr(0, kSntpNameMax);
    kept.erase(std::remove(kept.begin(), kept.end(), ' '), kept.end());
    if (kept != text) {
        msg.pSender->SetText(kept.c_str());
        return;
    }
    if (m_bSntpUpdating) return;
    ParseSntpServer(kept);
    if (m_bUpdating) return;
    SetChannel(1);
    SetPageFlag(true);
}

void CNcSysMgrNet::ParseSntpServer(const std::string& text) {
    uint32_t address = 0;
    std::memset(m_tEdit.sntp, 0, kSntpLen);
    if (ParseSntpAddress(text, &address)) {
        StoreBe32(m_tEdit.net + kSntpAt, address);
        return;
    }
    m_tEdit.sntp[0] = 1;
    std::memcpy(m_tEdit.sntp + kSntpNameAt, text.data(), std::min(text.size(), kSntpNameMax));
    StoreBe32(m_tEdit.net + kSntpAt, 0);
}

bool CNcSysMgrNet::CheckPorts(const TNvrKind& k) {
    const auto refuse = [this](const std::string& text, const char* beside) {
        if (m_pTips) m_pTips->ShowError(text.c_str(), Find(beside));
        return false;
    };
    char line[256];
    // Without the port record (older NVRs) its ports are not the operator's to check.
    if (m_bPort30Read) {
        if (LoadLe16(m_tEdit.port30 + kConnectAt) == 0) {
            std::snprintf(line, sizeof line, LangStr(29019), 1, int(kPortMax));
            return refuse(line, "netncconnectport");
        }
        const uint16_t resend = LoadLe16(m_tEdit.port30 + kResendAt);
        if (resend == 0 || resend == kResendMax + 1) {
            std::snprintf(line, sizeof line, LangStr(29020), 1, int(kResendMax));
            return refuse(line, "netncresendport");
        }
    }
    const uint16_t v = k.version;
    if (v >= kV12801 && v <= kV12819 && !InAny(k.type, {G::A, G::B, G::K}) &&
        (!IsTypeInGroup(G::A2, k.type) || v <= kV12816) && m_tEdit.mobilePort < kLowPorts)
        return refuse(LangStr(29021), "netmobileconnectport");
    const uint16_t web = LoadLe16(m_tEdit.net + kWebPortAt);
    if (web <= kLowPorts && web != kWebDefault) return refuse(LangStr(29022), "netwebport");
    if (CControlUI* c = Find("netncresendport"))
        if (LeadingNumber(c->GetText().GetData()) > kResendMax) return refuse(LangStr(29023), "netncresendport");
    return CheckPortConflicts();
}

bool CNcSysMgrNet::CheckPortConflicts() {
    TNvrKind k;
    const bool known = NvrKind(&k);
    const uint16_t v = k.version;
    const bool mobile = known && v > kV12810 && v < kV12820 && !InAny(k.type, {G::C, G::B, G::A}) &&
                        !(IsTypeInGroup(G::K, k.type) && v > kV12816);
    const struct {
        const char* a;
        const char* b;
        CTextNo text;
        const char* beside;
        bool mobileRow;
    } kPairs[] = {
        {"netncconnectport", "netncresendport", TextNo(29005), "netncconnectport", false},
        {"netncresendport", "netwebport", TextNo(29006), "netncresendport", false},
        {"netncconnectport", "netwebport", TextNo(29008), "netncconnectport", false},
        {"netncconnectport", "netmobileconnectport", TextNo(29009), "netncconnectport", true},
        {"netncresendport", "netmobileconnectport", TextNo(29010), "netncresendport", true},
        {"netdownloadport", "netmobileconnectport", TextNo(29011), "netdownloadport", true},
        {"netmobileconnectport", "netwebport", TextNo(29007), "netmobileconnectport", true},
        {"netdownloadport", "netncresendport", TextNo(29012), "netdownloadport", false},
        {"netdownloadport", "netwebport", TextNo(29013), "netdownloadport", false},
    };
    for (const auto& p : kPairs) {
        if (p.mobileRow && !mobile) continue;
        CControlUI* a = Find(p.a);
        CControlUI* b = Find(p.b);
        if (!a || !b) continue;
        // An empty edit (a port this NVR has not) equals nothing.
        if (a->GetText().IsEmpty() || a->GetText() != b->GetText()) continue;
        if (m_pTips) m_pTips->ShowError(LangStrOf(p.text), Find(p.beside));
        return false;
    }
    return true;
}

bool CNcSysMgrNet::SavePortsAndSntp(const TNvrKind& k) {
    INVRDisp* disp = Disp();
    if (!disp) return false;
    int r = 0;
    // The search port (word 1) belongs to the NAT page: it goes back as the NVR holds it now,
    // so that this save does not undo the other page's.
    if (k.version == kV5120 && std::memcmp(m_tEdit.port20, m_tLoaded.port20, kPort20Len) != 0) {
        uint8_t now[kPort20Len];
        std::memcpy(now, m_tEdit.port20, kPort20Len);
        if (SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return disp->GetNcConPortInfo(now); }) == 0)
            std::memcpy(m_tEdit.port20 + kSearchAt, now + kSearchAt, 2);
        r = SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return disp->SetNcConPortInfo(LoadLe32(m_tEdit.port20)); });
    } else if (k.version >= kV7680 && std::memcmp(m_tEdit.port30, m_tLoaded.port30, kPort30Len) != 0) {
        uint8_t now[kPort30Len];
        std::memcpy(now, m_tEdit.port30, kPort30Len);
        if (SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return disp->GetNcConPortInfo30Ex(now); }) == 0)
            std::memcpy(m_tEdit.port30 + kSearchAt, now + kSearchAt, 2);
        r = SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return disp->SetNcConPortInfo30(m_tEdit.port30); });
        if (r == 0) std::memcpy(m_tLoaded.port30, m_tEdit.port30, kPort30Len);
    }
    if (r != 0) {
        ShowError(TSysMgrTips::ResultText(uint16_t(r)).c_str());
        return false;
    }
    if (m_tEdit.sntp[0] == 0 || LoadBe32(m_tEdit.net + kDnsAt) != 0) {
        uint8_t rec[kSntpLen];
        std::memcpy(rec, m_tEdit.sntp, kSntpLen);
        if (SysMgrAwait(m_byNvrIndex, m_pTips,
                        [&] { return disp->SetSntpDns(rec, k.version > kV10240 ? kSntpWait : kSntpPost); }) != 0)
            UikitLogError("设置SNTP域名信息失败\n");
        else
            std::memcpy(m_tLoaded.sntp, m_tEdit.sntp, kSntpLen);
    } else {
        if (m_pTips) m_pTips->ShowError(LangStr(29028), Find("netsntpserver"));
        return false;
    }
    if (m_tEdit.retransport != m_tLoaded.retransport) {
        r = SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return disp->SetRetransport(m_tEdit.retransport); });
        if (r == 0) {
            m_tLoaded.retransport = m_tEdit.retransport;
        } else {
            ShowError(TSysMgrTips::ResultText(uint16_t(r)).c_str(), "netncresendport");
            UikitLogError("获取丢包重传参数失败\n");
        }
    }
    return true;
}

bool CNcSysMgrNet::SaveMobilePort(const TNvrKind& k) {
    INVRDisp* disp = Disp();
    if (!disp) return false;
    const uint16_t v = k.version;
    const auto send = [&]() {
        uint8_t rec[2];
        StoreLe16(rec, m_tEdit.mobilePort);
        const int r = SysMgrAwait(m_byNvrIndex, m_pTips, [&] { return disp->SetMobilePhonePortInfo30(rec); });
        if (r == 0) {
            m_tLoaded.mobilePort = m_tEdit.mobilePort;
            return true;
        }
        ShowError(TSysMgrTips::ResultText(uint16_t(r)).c_str(), "netmobileconnectport");
        return false;
    };
    if (v >= kV12801 && v <= kV12819 && !InAny(k.type, {G::B, G::A}) &&
        (!IsTypeInGroup(G::K, k.type) || v <= kV12816) && m_tEdit.mobilePort != m_tLoaded.mobilePort && !send())
        return false;
    if (!MobilePortCondition(k)) return true;
    return send();
}

#include "client/nvrmgmt/sysmgr/sys_mgr_serial.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_await.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"

using namespace sysmgr_serial;
using sysmgr_net::G;
using sysmgr_net::InAny;

namespace {

constexpr uint16_t kRs485Version = 12812;
constexpr uint32_t kDefaultBaud = 9600;
constexpr uint8_t kDefaultKind = 2, kDefaultDataBits = 3;
constexpr int kSavedText = 29112, kNotReadText = 65102, kNothingToSaveText = 65191;

// The combos of the port fields and the byte each one keeps.
const struct {
    const char* name;
    size_t at;
} kFields[] = {{"stopbit", kStopAt},
               {"serialporttype", kKindAt},
               {"checkbit", kParityAt},
               {"fluidcontrol", kFlowAt},
               {"databit", kDataAt}};
const char* const kEditable[] = {"stopbit", "baudrate", "checkbit", "fluidcontrol", "databit"};

}  // namespace

CNcSysMgrSerialPort::CNcSysMgrSerialPort(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("serialportparam", owner, nvrIndex),
      m_pTips(tips),
      m_load(owner, "serialportparam", tips, nvrIndex) {
    UpdateData(nullptr, false);
    InitPage();
}

bool CNcSysMgrSerialPort::TwoPorts() const {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    return nvr && InAny(nvr->GetNvrType(), {G::F, G::G, G::H, G::I, G::J, G::N});
}

CComboUI* CNcSysMgrSerialPort::Combo(const char* name) const {
    CControlUI* c = m_pOwner ? m_pOwner->FindControl(name) : nullptr;
    return c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
}

int CNcSysMgrSerialPort::ShownPort() const {
    CComboUI* c = Combo("serialport");
    const int sel = c ? c->GetCurSel() : -1;
    return sel == 0 || sel == 1 ? sel : -1;
}

void CNcSysMgrSerialPort::Select(const char* option) {
    CControlUI* c = m_pOwner ? m_pOwner->FindControl(option) : nullptr;
    if (auto* o = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr) o->Selected(true);
}

bool CNcSysMgrSerialPort::InitPage() {
    CControlUI* area = m_pOwner ? m_pOwner->FindControl("serialport485") : nullptr;
    CControlUI* tips = m_pOwner ? m_pOwner->FindControl("serialport485Tips") : nullptr;
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    bool gps = false;
    if (nvr) {
        const uint16_t v = uint16_t(nvr->GetNvrVersion());
        const int t = nvr->GetNvrType();
        if (v >= kRs485Version) {
            m_bRs485 = !InAny(t, {G::D, G::E});
            if (area && tips) {
                area->SetVisible(m_bRs485);
                tips->SetVisible(m_bRs485);
            }
            if (CComboUI* port = Combo("serialport"))
                if (TwoPorts() && !(IsTypeInGroup(G::G, t) && IsTypeInGroup(G::L, t))) port->SetEnabled(true);
        } else if (area && tips) {
            m_bRs485 = false;
            area->SetVisible(false);
            tips->SetVisible(false);
        }
        gps = v >= kRs485Version && IsTypeInGroup(G::A2, t);
    }
    if (CControlUI* c = m_pOwner ? m_pOwner->FindControl("serialportalGPS") : nullptr) c->SetVisible(gps);
    return true;
}

void CNcSysMgrSerialPort::ShowUseOf(int p) {
    m_bRefreshing = true;
    if (!(m_byLoadedUse & kAlarmBit[p])) {
        Select("serialportkeyboard");
        m_byUse &= uint8_t(~(kAlarmBit[p] | kGpsBit[p]));
    } else {
        Select("serialportalarmcard");
        m_byUse = uint8_t((m_byUse | kAlarmBit[p]) & ~kGpsBit[p]);
    }
    if (m_byLoadedUse & kGpsBit[p]) {
        Select("serialportalGPS");
        m_byUse = uint8_t((m_byUse | kGpsBit[p]) & ~kAlarmBit[p]);
    }
    m_bRefreshing = false;
}

void CNcSysMgrSerialPort::Refresh(bool loaded) {
    const bool two = TwoPorts();
    const int p = two ? ShownPort() : 0;
    if (p < 0) return;
    m_bRefreshing = true;
    const uint8_t* rec = m_abyPort[p];
    if (loaded) {
        for (const auto& f : kFields)
            if (CComboUI* c = Combo(f.name)) c->SelectItem(rec[f.at]);
        if (!two)
            if (CComboUI* c = Combo("serialport")) c->SelectItem(rec[kNumberAt]);
        if (CComboUI* c = Combo("baudrate")) {
            const std::string baud = std::to_string(LoadLe32(rec + kBaudAt));
            int pick = -1;
            for (int i = 0; i < c->GetCount(); ++i)
                if (baud == c->GetItemAt(i)->GetText().GetData()) pick = i;
            if (pick >= 0) c->SelectItem(pick);
        }
    }
    for (const char* name : kEditable)
        if (CComboUI* c = Combo(name)) c->SetEnabled(loaded);
    m_bRefreshing = false;
    if (two) ShowUseOf(p);
}

bool CNcSysMgrSerialPort::LoadData(CControlUI*) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    const bool two = TwoPorts();
    const bool rs485 = m_bRs485;
    TSysMgrSerialRead state;
    std::memcpy(state.ports, m_abyPort, sizeof state.ports);
    state.use = m_byUse;
    // The records wait for the NVR: they are read on the asker's thread.
    m_load.Ask<TSysMgrSerialRead>(
        std::move(state),
        [nvr, two, rs485](TSysMgrSerialRead& r) {
            const auto get = [nvr](uint32_t type, void* buf, size_t len) {
                return nvr && nvr->GetSystemParam(type, buf, uint32_t(len)) == 0;
            };
            if (two) {
                uint8_t both[2 * kPortLen] = {};
                r.portsRead = get(kTwoType, both, sizeof both);
                for (int p = 0; p < 2; ++p) std::memcpy(r.ports[p], both + p * kPortLen, kPortLen);
            } else {
                r.portsRead = get(kOneType, r.ports[0], kPortLen);
            }
            if (rs485) r.useRead = get(kUseType, &r.use, 1);
        },
        [this, two](const TSysMgrSerialRead& r) { TakeRead(two, r); });
    return true;
}

void CNcSysMgrSerialPort::TakeRead(bool two, const TSysMgrSerialRead& r) {
    m_bPortsKnown = r.portsRead;
    m_bUseKnown = r.useRead;
    if (two) {
        std::memcpy(m_abyPort, r.ports, sizeof m_abyPort);
        std::memcpy(m_abyLoaded, r.ports, sizeof m_abyLoaded);
    } else {
        std::memcpy(m_abyPort[0], r.ports[0], kPortLen);
        std::memcpy(m_abyLoaded[0], r.ports[0], kPortLen);
    }
    if (m_bRs485) {
        if (r.useRead) {
            m_byUse = m_byLoadedUse = r.use;
            if (two) {
                if (ShownPort() >= 0) ShowUseOf(ShownPort());
            } else {
                m_bRefreshing = true;
                if (m_byUse == kUseKeyboard) Select("serialportkeyboard");
                if (m_byUse == kUseAlarmCard) Select("serialportalarmcard");
                if (m_byUse == kUseGps) Select("serialportalGPS");
                m_bRefreshing = false;
            }
        } else {
            UikitLogError("CDlgNvrCfgSerialPort::LoadDefault, NVR_CONFIG_COM485 失败\n");
        }
    }
    Refresh(r.portsRead);
}

void CNcSysMgrSerialPort::OnPortField(const char* name) {
    const int p = TwoPorts() ? ShownPort() : 0;
    CComboUI* c = Combo(name);
    if (p < 0 || !c || c->GetCurSel() < 0) return;
    if (std::strcmp(name, "baudrate") == 0) {
        StoreLe32(m_abyPort[p] + kBaudAt, uint32_t(std::strtoul(c->GetText().GetData(), nullptr, 10)));
        return;
    }
    for (const auto& f : kFields)
        if (std::strcmp(name, f.name) == 0) m_abyPort[p][f.at] = uint8_t(c->GetCurSel());
}

void CNcSysMgrSerialPort::OnUse(const char* option) {
    const bool two = TwoPorts();
    const int p = two ? ShownPort() : 0;
    if (p < 0) return;
    const bool keyboard = std::strcmp(option, "serialportkeyboard") == 0;
    const bool alarm = std::strcmp(option, "serialportalarmcard") == 0;
    if (!two) {
        m_byUse = keyboard ? kUseKeyboard : alarm ? kUseAlarmCard : kUseGps;
        return;
    }
    if (keyboard) {
        m_byUse &= uint8_t(~(kAlarmBit[p] | kGpsBit[p]));
        return;
    }
    const int other = 1 - p;
    // One alarm card and one GPS device: the other port may already have it.
    const uint8_t taken = alarm ? kAlarmBit[other] : kGpsBit[other];
    if (m_byLoadedUse & taken) {
        CControlUI* c = m_pOwner->FindControl(option);
        if (m_pTips) m_pTips->ShowError(alarm ? LangStr(29047) : LangStr(375), c);
        if (auto* o = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr) o->Selected(false);
        Select("serialportkeyboard");
        return;
    }
    if (alarm)
        m_byUse = uint8_t((m_byUse | kAlarmBit[p]) & ~kGpsBit[p]);
    else
        m_byUse = uint8_t((m_byUse | kGpsBit[p]) & ~kAlarmBit[p]);
}

void CNcSysMgrSerialPort::Reset() {
    const bool two = TwoPorts();
    for (int p = 0; p < (two ? 2 : 1); ++p) {
        uint8_t* rec = m_abyPort[p];
        rec[kNumberAt] = uint8_t(p);
        rec[kKindAt] = kDefaultKind;
        StoreLe32(rec + kBaudAt, kDefaultBaud);
        rec[kDataAt] = kDefaultDataBits;
        rec[kStopAt] = rec[kParityAt] = rec[kFlowAt] = 0;
        rec[kResetAt] = 0;
    }
    Refresh(true);
    m_byUse = 0;
    CControlUI* c = m_pOwner ? m_pOwner->FindControl("serialportkeyboard") : nullptr;
    auto* keyboard = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
    if (keyboard && !keyboard->IsSelected()) SetPageFlag(true);
    m_bRefreshing = true;
    Select("serialportkeyboard");
    m_bRefreshing = false;
}

bool CNcSysMgrSerialPort::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    const std::string name = msg.pSender->GetName().GetData();
    const auto is = [&](const char* t) { return strcasecmp(msg.sType.GetData(), t) == 0; };
    if (is(uinotify::kCbnItemselect)) {
        if (name == "serialport") {
            if (m_bRefreshing) return true;
            if (TwoPorts()) {
                if (ShownPort() >= 0) Refresh(true);
            } else if (CComboUI* c = Combo("serialport")) {
                m_abyPort[0][kNumberAt] = uint8_t(c->GetCurSel());
            }
            return true;
        }
        for (const char* field : kEditable)
            if (name == field) {
                if (!m_bRefreshing) OnPortField(field);
                return true;
            }
        return false;
    }
    if (is(uinotify::kOpnSelectchanged)) {
        for (const char* option : {"serialportkeyboard", "serialportalarmcard", "serialportalGPS"})
            if (name == option) {
                auto* o = static_cast<COptionUI*>(msg.pSender->GetInterface("Option"));
                if (!m_bRefreshing && o && o->IsSelected()) OnUse(option);
                return true;
            }
        return false;
    }
    if (is(uinotify::kBnClick) && name == "serialportreset") {
        Reset();
        return true;
    }
    return false;
}

bool CNcSysMgrSerialPort::SaveData(CControlUI*) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    static const TSysMgrTips kNoTips;
    const TSysMgrTips& tips = m_pTips ? *m_pTips : kNoTips;
    // Records the NVR did not give are not written back with zeros in the bytes the page
    // never shows (a reset fills only the fields it shows).
    if (!m_bPortsKnown || (m_bRs485 && !m_bUseKnown)) {
        tips.ShowError(LangStr(kNotReadText));
        return false;
    }
    bool saved = false;
    const auto differs = [&](int p) { return std::memcmp(m_abyPort[p], m_abyLoaded[p], kPortLen) != 0; };
    if (TwoPorts()) {
        if (differs(0) || differs(1)) {
            uint8_t both[2 * kPortLen];
            std::memcpy(both, m_abyPort[0], kPortLen);
            std::memcpy(both + kPortLen, m_abyPort[1], kPortLen);
            if (!SetNvrCfgParam(this, kTwoType, both, sizeof both, 1)) return false;
            std::memcpy(m_abyLoaded, m_abyPort, sizeof m_abyPort);
            saved = true;
        }
        const int p = ShownPort();
        const uint8_t bits = uint8_t(kAlarmBit[p < 0 ? 0 : p] | kGpsBit[p < 0 ? 0 : p]);
        if (m_bRs485 && p >= 0 && (m_byUse & bits) != (m_byLoadedUse & bits)) {
            uint8_t use = uint8_t(m_byLoadedUse & ~bits);
            if (m_byUse & kGpsBit[p])
                use |= kGpsBit[p];
            else if (m_byUse & kAlarmBit[p])
                use |= kAlarmBit[p];
            if (!SetNvrCfgParam(this, kUseType, &use, 1, 1)) {
                UikitLogError("CDlgNvrCfgSerialPort::SaveChanged NVR_CONFIG_COM485 失败\n");
                return false;
            }
            m_byLoadedUse = use;
            saved = true;
            SetPageFlag(true);
        }
    } else {
        if (differs(0)) {
            if (!SetNvrCfgParam(this, kOneType, m_abyPort[0], kPortLen, 1)) return false;
            std::memcpy(m_abyLoaded[0], m_abyPort[0], kPortLen);
            saved = true;
        }
        if (m_bRs485 && m_byUse != m_byLoadedUse) {
            if (!SetNvrCfgParam(this, kUseType, &m_byUse, 1, 1)) {
                UikitLogError("CDlgNvrCfgSerialPort::SaveChanged NVR_CONFIG_COM485 失败\n");
                return false;
            }
            m_byLoadedUse = m_byUse;
            saved = true;
            SetPageFlag(true);
        }
    }
    if (m_bRs485 && GetPageFlag()) ConfirmNvrAction();
    // A save with nothing edited sends nothing, and says so, as the other pages do.
    tips.ShowSuccess(saved ? LangStr(kSavedText) : LangStr(kNothingToSaveText));
    return true;
}

bool CNcSysMgrSerialPort::IsModified(CControlUI*) {
    if (Loading()) return false;
    const struct {
        const void* a;
        const void* b;
        size_t n;
        const char* log;
    } kChecks[] = {{m_abyPort[0], m_abyLoaded[0], kPortLen, "[Debug] SerialPort changed\n"},
                   {m_abyPort[1], m_abyLoaded[1], kPortLen, "[Debug] SerialPort2 changed\n"},
                   {&m_byUse, &m_byLoadedUse, 1, "[Debug] 485mode changed\n"}};
    for (const auto& c : kChecks)
        if (std::memcmp(c.a, c.b, c.n) != 0) {
            UikitLogInfo("%s", c.log);
            return true;
        }
    return false;
}

void CNcSysMgrSerialPort::UpdateLanguage(CControlUI*) {
    for (const char* name :
         {"serialport", "serialporttype", "baudrate", "databit", "stopbit", "checkbit", "fluidcontrol"})
        if (CComboUI* c = Combo(name)) c->Invalidate();
}

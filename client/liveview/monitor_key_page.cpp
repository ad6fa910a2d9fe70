/*
 * Fills a settings page with the COM ports and logged-in NVRs its owner reports, and starts or
 * stops a serial keyboard on the chosen port. Choosing a port shows the line settings of its
 * running keyboard, or else opens the port briefly to read them. A start turns the combos into a
 * line text, parses that into a control record, applies it to the freshly opened port and hands
 * the port to the owner. The control pointers shared by the methods come from UpdateData, which
 * has to run before the others can do anything useful.
 */
#include "client/liveview/monitor_key_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compat/uitk/combo.h"
#include "compat/uitk/list.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/notify_types.h"

namespace {

constexpr char kRunning[] = "strNum='42312'", kStopped[] = "strNum='42313'";
// The button's caption doubles as state: SaveSetting reads its text number back and compares it
// with 42315 and 42316, so these strings and those comparisons must change together.
constexpr char kStart[] = "StrNum='42315'", kStop[] = "StrNum='42316'";
constexpr int kLoggedIn = 4;
// The keyboard's NVR is gone, or not logged in. Text 9319 is the caption of this page in
// the settings window, so the missing NVR is told with a text of its own.
constexpr int kTextNvrGone = 65002;
constexpr int kTextNvrNotLoggedIn = 9320;

// The combo's selected item's text, empty without a selection.
std::string SelectedText(CComboUI* c) {
    if (!c || c->GetCurSel() < 0) return std::string();
    CControlUI* item = c->GetItemAt(c->GetCurSel());
    return item ? std::string(item->GetText().GetData()) : std::string();
}

// The tag carries the COM number or the NVR instance. For NVRs it is read back to find the
// instance; the port number is parsed from the item's text instead.
void AddItem(CComboUI* c, const std::string& text, UINT_PTR tag) {
    auto* item = new CListLabelElementUI;
    item->SetText(text.c_str());
    item->SetTag(tag);
    c->Add(item);
}

}  // namespace

// "COM3:9600,n,8,1" gives BaudRate 9600, ByteSize 8, Parity 0 and StopBits 0. On false, *state is
// left untouched.
bool BuildCommState(const std::string& text, TOspCommState* state) {
    char port[32] = {};
    unsigned baud = 0, data = 0, stop = 0;
    char parity = 0;
    // The width 31 leaves room for the terminator in port[32]. The port name is needed only for
    // the match; the caller already has the port open.
    if (sscanf(text.c_str(), "%31[^:]:%u,%c,%u,%u", port, &baud, &parity, &data, &stop) != 5) return false;
    if (baud == 0 || data < 5 || data > 8 || (stop != 1 && stop != 2)) return false;
    static const char kParity[] = "noe";
    const char* p = strchr(kParity, parity);
    // strchr also matches the terminator of the string, so the second test rejects a zero
    // character.
    if (!p || !*p) return false;
    *state = TOspCommState{};
    state->BaudRate = baud;
    state->ByteSize = (u8)data;
    // The position in "noe" is the code: n is 0, o is 1, e is 2.
    state->Parity = (u8)(p - kParity);
    state->StopBits = stop == 1 ? 0 : 2;
    return true;
}

CMonitorKey::CMonitorKey(CPaintManagerUI* manager, IMonitorKeyOwner* owner)
    : INvrDataPage("MonitorKeyBoard", manager), m_pKeyOwner(owner) {}

// Both arguments are ignored: the call only looks the controls up again by name, and moves no data
// between page and settings.
bool CMonitorKey::UpdateData(CControlUI*, bool) {
    auto combo = [this](const char* n) { return static_cast<CComboUI*>(Find(n)); };
    m_pPort = combo("monitorkeyserialport");
    m_pPortType = combo("monitorkeyserialporttype");
    m_pBaud = combo("monitorkeybaudrate");
    m_pDataBits = combo("monitorkeydatabit");
    m_pStopBits = combo("monitorkeystopbit");
    m_pParity = combo("monitorkeycheckbit");
    m_pFlow = combo("monitorkeyfluidcontrol");
    m_pSet = Find("monitorkeySet");
    m_pNvr = combo("monitorkeyselectednvr");
    m_pPage = Find("MonitorKeyBoard");
    m_pState = Find("monitorkeyCurState");
    return m_pState != nullptr;
}

// The result of LoadPorts is dropped, so the page counts as loaded even with no port or NVR to
// offer.
bool CMonitorKey::LoadData(CControlUI* page) {
    UpdateData(page, true);
    LoadSetting();
    UpdateData(page, false);
    return true;
}

bool CMonitorKey::InitPage() {
    UpdateData(nullptr, false);
    LoadSetting();
    UpdateData(nullptr, false);
    return true;
}

bool CMonitorKey::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    if (msg.sType == uinotify::kBnClick && msg.pSender == m_pSet) {
        OnSet();
        return true;
    }
    if (msg.sType == uinotify::kCbnItemselect && msg.pSender == m_pPort) {
        OnPortSelected();
        return true;
    }
    return false;
}

void CMonitorKey::UpdateLanguage(CControlUI*) {
    CControlUI* all[] = {m_pPort, m_pPortType, m_pBaud, m_pDataBits, m_pStopBits, m_pParity, m_pFlow, m_pNvr, m_pState};
    for (CControlUI* c : all)
        if (!c) return;
    for (CControlUI* c : all) c->Invalidate();
}

// Skips the three letters of "COM": "COM12" gives 12. Text of three characters or fewer, as
// without a selection, gives -1.
int CMonitorKey::SelectedPort() const {
    const std::string t = SelectedText(m_pPort);
    return t.size() > 3 ? atoi(t.c_str() + 3) : -1;
}

bool CMonitorKey::LoadPorts() {
    if (!m_pPort) UpdateData(nullptr, false);
    if (!m_pPort || !m_pNvr) return false;
    m_pPort->RemoveAll();
    for (int d = 0; d <= 255; d++) {
        TOspCommState line{};
        uint16_t ins = 0;
        // A port held by a running keyboard is listed; another port only when it opens now.
        if (m_pKeyOwner->KeyboardOf((uint8_t)d, &line, &ins) || m_pKeyOwner->CanOpenPort(d))
            AddItem(m_pPort, "COM" + std::to_string(d), (UINT_PTR)d);
    }
    // Without a port the NVR list keeps its former content.
    if (m_pPort->GetCount() == 0) return false;
    m_pNvr->RemoveAll();
    for (const auto& [ins, name] : m_pKeyOwner->LoggedInNvrs()) AddItem(m_pNvr, name, ins);
    const bool anyNvr = m_pNvr->GetCount() > 0;
    // The first NVR is chosen before OnPortSelected runs, so that a running keyboard can replace
    // it with its own NVR.
    if (anyNvr) m_pNvr->SelectItem(0);
    m_pPort->SelectItem(0);
    OnPortSelected();
    return anyNvr;
}

// Only the line settings are locked while a keyboard runs; port and NVR stay selectable, so
// another port can be looked at.
void CMonitorKey::ShowRunning(bool running) {
    if (m_pState) m_pState->SetText(running ? kRunning : kStopped);
    if (m_pSet) m_pSet->SetText(running ? kStop : kStart);
    for (CComboUI* c : {m_pBaud, m_pDataBits, m_pStopBits, m_pParity})
        if (c) c->SetEnabled(!running);
}

void CMonitorKey::ShowLineSettings(const TOspCommState& line) {
    auto select = [](CComboUI* c, int index) {
        if (!c) return;
        if (index >= 0 && index < c->GetCount())
            c->SelectItem(index);
        else
            c->SelectItem(-1);
    };
    // Baud rates are matched by the number in the item text, so their order in the skin is free.
    // The other three combos are matched by position: data bits 5 to 8 are items 0 to 3. A value
    // with no item selects -1.
    int baud = -1;
    for (int i = 0; m_pBaud && i < m_pBaud->GetCount(); i++)
        if (strtoul(m_pBaud->GetItemAt(i)->GetText().GetData(), nullptr, 10) == line.BaudRate) {
            baud = i;
            break;
        }
    select(m_pBaud, baud);
    select(m_pDataBits, line.ByteSize >= 5 && line.ByteSize <= 8 ? line.ByteSize - 5 : -1);
    select(m_pStopBits, line.StopBits == 0 ? 0 : line.StopBits == 2 ? 1 : -1);
    select(m_pParity, line.Parity <= 2 ? line.Parity : -1);
}

void CMonitorKey::OnPortSelected() {
    const int n = SelectedPort();
    if (n < 0 || n > 255) return;
    TOspCommState line{};
    uint16_t ins = 0;
    // A running keyboard holds its port, so its settings come from the owner and the port is not
    // opened here.
    if (m_pKeyOwner->KeyboardOf((uint8_t)n, &line, &ins)) {
        ShowLineSettings(line);
        ShowRunning(true);
        for (int i = 0; m_pNvr && i < m_pNvr->GetCount(); i++)
            if (m_pNvr->GetItemAt(i)->GetTag() == ins) m_pNvr->SelectItem(i);
        return;
    }
    ShowRunning(false);
    SERIALHANDLE h = m_pKeyOwner->OpenPort((uint8_t)n);
    if (h == INVALID_SERIALHANDLE || h == 0) return;
    if (m_pKeyOwner->GetLine(h, &line)) {
        ShowLineSettings(line);
        // Baud rate and data bits are then preset by position, whatever the port reported; item 3
        // is 8 data bits. Parity and stop bits stay as read.
        if (m_pBaud) m_pBaud->SelectItem(2);
        if (m_pDataBits) m_pDataBits->SelectItem(3);
    }
    // Closed again at once, because SaveSetting opens the same port for a start.
    m_pKeyOwner->ClosePort(h);
}

// The reverse of ShowLineSettings: baud 9600 with data item 3, parity item 0 and stop item 0 on
// COM3 gives "COM3:9600,n,8,1". A missing choice in any of the four combos gives an empty text,
// which BuildCommState refuses.
std::string CMonitorKey::LineText() const {
    const std::string baud = SelectedText(m_pBaud);
    if (baud.empty()) return std::string();
    const int data = m_pDataBits ? m_pDataBits->GetCurSel() : -1;
    const int parity = m_pParity ? m_pParity->GetCurSel() : -1;
    const int stop = m_pStopBits ? m_pStopBits->GetCurSel() : -1;
    if (data < 0 || parity < 0 || parity > 2 || stop < 0 || stop > 1) return std::string();
    char text[64];
    snprintf(text, sizeof text, "%s:%lu,%c,%d,%d", SelectedText(m_pPort).c_str(), strtoul(baud.c_str(), nullptr, 10),
             "noe"[parity], 5 + data, stop + 1);
    return text;
}

bool CMonitorKey::SaveSetting() {
    const int n = SelectedPort();
    if (n < 0 || n > 255 || !m_pSet) return false;
    TOspCommState line{};
    uint16_t running = 0;
    if (m_pKeyOwner->KeyboardOf((uint8_t)n, &line, &running)) {
        // The keyboard runs but the button still offers a start: only the caption is corrected,
        // and the keyboard is left running.
        if (m_pSet->GetTextLangNum() == 42315) {
            m_pSet->SetText(kStop);
            return true;
        }
        m_pKeyOwner->StopMonitorKeyboard((uint8_t)n);
        m_pKeyOwner->ShowBox("OK", m_pKeyOwner->LangText(TextNo(41172)));
    }
    // Reached right after the stop above, and also when the caption says stop but no keyboard runs
    // on the port. Either way the page just turns to stopped.
    if (m_pSet->GetTextLangNum() == 42316) {
        ShowRunning(false);
        return true;
    }
    if (!m_pNvr || m_pNvr->GetCurSel() < 0) return false;
    const uint16_t ins = (uint16_t)m_pNvr->GetItemAt(m_pNvr->GetCurSel())->GetTag();
    if (!m_pKeyOwner->NvrExists(ins)) {
        m_pKeyOwner->ShowBox(m_pKeyOwner->LangText(TextNo(168)), m_pKeyOwner->LangText(TextNo(kTextNvrGone)));
        return false;
    }
    if (m_pKeyOwner->ConnectState(ins) != kLoggedIn) {
        m_pKeyOwner->ShowBox(m_pKeyOwner->LangText(TextNo(168)), m_pKeyOwner->LangText(TextNo(kTextNvrNotLoggedIn)));
        return false;
    }
    if (!m_pBaud || m_pBaud->GetCurSel() < 0) return false;
    SERIALHANDLE h = m_pKeyOwner->OpenPort((uint8_t)n);
    if (h == INVALID_SERIALHANDLE || h == 0) return false;
    TOspCommState want{};
    // The order matters: the line is parsed and set before the keyboard gets the handle. A failure
    // at any step closes the port here; after success it stays open for the keyboard.
    if (!BuildCommState(LineText(), &want) || !m_pKeyOwner->SetLine(h, want) ||
        !m_pKeyOwner->StartMonitorKeyboard(h, ins, (uint8_t)n, want)) {
        m_pKeyOwner->ClosePort(h);
        return false;
    }
    ShowRunning(true);
    UpdateData(nullptr, false);
    m_bModified = true;
    m_pKeyOwner->ShowBox("OK", m_pKeyOwner->LangText(TextNo(41171)));
    return true;
}

// A refusal because of the NVR has already shown its own box; this general one follows it.
void CMonitorKey::OnSet() {
    if (!SaveSetting()) m_pKeyOwner->ShowBox("Error", m_pKeyOwner->LangText(TextNo(42314)));
}

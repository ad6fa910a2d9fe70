// The NAT page's handlers: the switches and port edits, the port table of the NVR's services
// with its pair editor, and the UPnP wait with its notice and time-out.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "client/nvrmgmt/sysmgr/dlg_net_design_rules.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_nat.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_net_util.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/nclib_wm.h"

using namespace sysmgr_nat;

namespace {

// Number of pictures in the wait animation; m_nFrame runs from 1 to this and then starts again at
// 1.
constexpr int kFrames = 10;
// The range a typed port is held to, and its text.
constexpr int kPortRangeText = 29059, kHighestPort = 65535;
// A notice starts with one type byte and a two-byte little-endian length; the record itself
// follows.
constexpr size_t kNoticeHeader = 3;

// A row of the port table: name (a text number, or a fixed name when 0), and where its
// internal and external ports lie. Record 'u' the UPnP entry, 'c' the service ports, 'p' the
// connection-port record, 'n' the NAT header; at < 0: none.
struct TPortCell {
    char record;
    int at;
};
struct TPortRow {
    CTextNo text;
    const char* name;
    TPortCell in, out;
    bool inEditable;
};
// For record 'u', `at` is the index of a mapping, not a byte offset. Index 2 gives the internal
// port at 7 + 2 * 9 + 4 = 29 and the external one at 31. The rows must stay in mapping order,
// because RebuildPortTable takes the status of row i from mapping i.
const TPortRow kUpnpRows[] = {
    {{}, "HTTP", {'u', 0}, {'u', 0}, false},
    {TextNo(28038), nullptr, {'u', 1}, {'u', 1}, false},
    {TextNo(28039), nullptr, {'u', 2}, {'u', 2}, true},
    {TextNo(28040), nullptr, {'u', 3}, {'u', 3}, true},
};
// Here `at` is a plain byte offset into the named record. The third row pairs the search port
// (offset 2, kSearchAt) with the NVR's NAT port in the NAT header (offset 7, kNvrNatPortAt). It is
// the one editable row whose internal port lies in record 'p', and EditPortPair relies on that to
// notice a changed search port.
const TPortRow kServiceRows[] = {
    {{}, "HTTP", {'c', 0}, {'c', 2}, false},
    {TextNo(28038), nullptr, {'p', 0}, {'c', 6}, false},
    {TextNo(28044), nullptr, {'p', 2}, {'n', 7}, true},
    {TextNo(28039), nullptr, {'c', 8}, {'c', 10}, true},
    {TextNo(28040), nullptr, {'c', 12}, {'c', 14}, true},
    {{}, "FTP", {'c', 16}, {'c', 18}, false},
};

// The texts of a mapping status and of the UPnP state; null leaves the text as it was.
const char* StatusText(uint8_t s) {
    // Status 0 gives a space instead of null, so that it blanks the cell; 4 and above have no
    // text.
    static const CTextNo kTexts[] = {{}, TextNo(28035), TextNo(28036), TextNo(28037)};
    if (s >= 4) return nullptr;
    return kTexts[s] ? LangStrOf(kTexts[s]) : " ";
}
const char* StateText(uint8_t s) {
    static const CTextNo kTexts[] = {{}, TextNo(28041), TextNo(28042), TextNo(28037), TextNo(28043)};
    if (s >= 5) return nullptr;
    return kTexts[s] ? LangStrOf(kTexts[s]) : " ";
}

// Where a cell's port lies in the working records.
uint8_t* CellAt(TSysMgrNatRecs& r, const TPortCell& c, bool out) {
    // The `out` flag matters for 'u' alone, where both ports share one mapping entry. In the other
    // records the two cells of a row carry their own offsets.
    switch (c.record) {
        case 'u': return r.upnp + kMapAt + size_t(c.at) * kMapLen + (out ? kMapOutAt : kMapInAt);
        case 'c': return r.connect + c.at;
        case 'p': return r.port + c.at;
        default: return r.nat + c.at;
    }
}

}  // namespace

// Redraws the table from m_tEdit, with the "natstartupnp" box choosing between the mapping rows
// and the service rows. Callers therefore set the box and the records first and rebuild
// afterwards.
void CNcSysMgrNat::RebuildPortTable() {
    auto* list = static_cast<CListUI*>(Find("listupnp"));
    if (!list) return;
    list->RemoveAll();
    const bool upnp = Checked("natstartupnp");
    Show("natlablemapip", upnp);
    Show("natupnpmapip", upnp);
    Show("natupnptips", upnp);
    // Column 3 is the mapping status, which the service rows do not have; the count check covers a
    // header with fewer columns.
    if (CListHeaderUI* header = list->GetHeader())
        if (header->GetCount() > 3) header->GetItemAt(3)->SetVisible(upnp);
    if (upnp) {
        if (CControlUI* c = Find("natupnpmapip"))
            if (auto* ip = static_cast<CDuiIPAddress*>(c->GetInterface("DuiIpAddress"))) {
                // The address is stored with its first octet first: bytes 192, 168, 1, 20 load as
                // 0xC0A80114 and are split back into the same four fields.
                const uint32_t a = LoadBe32(m_tEdit.upnp + kUpnpIpAt);
                ip->SetIP(BYTE(a >> 24), BYTE(a >> 16), BYTE(a >> 8), BYTE(a));
            }
        if (const char* t = StateText(m_tEdit.upnp[kUpnpStateAt])) SetText("natupnptips", t);
    }
    const TPortRow* rows = upnp ? kUpnpRows : kServiceRows;
    const size_t count = upnp ? std::size(kUpnpRows) : std::size(kServiceRows);
    for (size_t i = 0; i < count; ++i) {
        const TPortRow& row = rows[i];
        const uint16_t in = LoadLe16(CellAt(m_tEdit, row.in, false)), out = LoadLe16(CellAt(m_tEdit, row.out, true));
        auto* item = new CListTextElementUI;
        list->Add(item);
        item->SetText(0, row.text ? LangStrOf(row.text) : row.name);
        item->SetText(1, std::to_string(in).c_str());
        item->SetText(2, std::to_string(out).c_str());
        if (upnp)
            if (const char* s = StatusText(m_tEdit.upnp[kMapAt + i * kMapLen + kMapStatusAt])) item->SetText(3, s);
        // The row's tag carries both ports for EditPortPair, external in the high half. Internal
        // 80 and external 8080 give 0x1F900050. The cast to uint32_t keeps the shift out of signed
        // overflow for ports of 32768 and above.
        item->SetTag(UINT_PTR(uint32_t(out) << 16 | in));
    }
}

// Edits the selected row in a small window and writes the result back through the same cell table
// that filled the row. It needs the NAT switch on and a selected row within the current table.
void CNcSysMgrNat::EditPortPair() {
    if (!Checked("natnvrinnat")) return;
    SetChannel(1);
    const bool upnp = Checked("natstartupnp");
    auto* mode = static_cast<CComboUI*>(Find("natupnpmode"));
    // With UPnP on, the pairs can be edited in a mode other than the first entry of the combo; in
    // mode 0 a double click does nothing.
    if (upnp && (!mode || mode->GetCurSel() == 0)) return;
    auto* list = static_cast<CListUI*>(Find("listupnp"));
    const int r = list ? list->GetCurSel() : -1;
    const size_t count = upnp ? std::size(kUpnpRows) : std::size(kServiceRows);
    if (r < 0 || size_t(r) >= count) return;
    const TPortRow& row = (upnp ? kUpnpRows : kServiceRows)[r];
    CDlgNatPortEdit wnd;
    // Unpacks the tag set by RebuildPortTable, low half internal and high half external.
    const UINT_PTR tag = list->GetItemAt(r)->GetTag();
    wnd.m_nPort = int32_t(tag & 0xFFFF);
    wnd.m_nMapPort = int32_t((tag >> 16) & 0xFFFF);
    wnd.m_bPortEditable = row.inEditable;
    if (wnd.Run(m_pOwner ? m_pOwner->GetPaintWindow() : nullptr) != 1) return;
    // The external port is taken for each row, the internal one just where the row allows it;
    // elsewhere the internal port stays as it was.
    StoreLe16(CellAt(m_tEdit, row.out, true), uint16_t(wnd.m_nNewMapPort));
    if (row.inEditable) {
        StoreLe16(CellAt(m_tEdit, row.in, false), uint16_t(wnd.m_nNewPort));
        // Compared with the port last known on the NVR, not with the previous edit. The only
        // editable 'p' cell is the search port, so reading at kSearchAt matches the cell just
        // written.
        if (row.in.record == 'p' && uint16_t(wnd.m_nNewPort) != LoadLe16(m_tLoaded.port + kSearchAt))
            m_bPortChanged = true;
    }
    // Also renews the tags, so that the next edit of the row starts from the new ports.
    RebuildPortTable();
}

// The mode combo follows the UPnP box. The advanced button is enabled here when UPnP is off while
// NAT is on.
void CNcSysMgrNat::ApplyModeRule() {
    if (Checked("natstartupnp")) {
        Enable("natupnpmode", true);
        return;
    }
    Enable("natupnpmode", false);
    if (Checked("natnvrinnat")) Enable("natadvanced", true);
}

void CNcSysMgrNat::ApplyUpnpAvailability() {
    if (Checked("natnvrinnat")) {
        Enable("natstartupnp", true);
        ApplyModeRule();
        return;
    }
    // UPnP cannot stay on without NAT. The box is cleared before the rebuild because
    // RebuildPortTable looks at the box, not at the record, to choose its rows.
    SetChecked("natstartupnp", false);
    m_tEdit.upnp[kUpnpOnAt] = 0;
    RebuildPortTable();
    Enable("natstartupnp", false);
    Enable("natupnpmode", false);
    if (UpnpGeneration()) Show("horadnanced", false);
}

void CNcSysMgrNat::OnNatSwitch() {
    const bool on = Checked("natnvrinnat");
    m_tEdit.nat[kNatOnAt] = on ? 1 : 0;
    const uint8_t* e = FindEntry(m_bySelDev, m_bySelChn);
    // A channel's port edits need three things: the NVR's NAT switch, an entry for the selected
    // channel, and that entry's own NAT flag.
    for (const char* name : {"nataudioport", "natmainvideoport", "natsecvideoport"})
        Enable(name, on && e && e[kChnNatOnAt] == 1);
    for (const char* name : {"nvrnatport", "dvsnatport", "nvrsearchport", "dvschannel", "checknat"}) Enable(name, on);
    auto* combo = static_cast<CComboUI*>(Find("dvschannel"));
    // Must follow the loop above, which enables the box with the others; with no channel listed
    // there is nothing for it to apply to.
    if (!combo || combo->GetCount() == 0) Enable("checknat", false);
    ApplyUpnpAvailability();
    SetChannel(1);
}

void CNcSysMgrNat::OnPortText(TNotifyUI& msg) {
    // Text the page puts in itself also raises the change notification; while m_bFilling is set
    // such a change is ignored.
    if (m_bFilling) return;
    const std::string name = msg.pSender->GetName().GetData();
    bool clamped = false;
    const uint16_t v = PortOfText(msg.pSender->GetText().GetData(), &clamped);
    if (clamped) {
        // The guard keeps the corrected text from re-entering this handler. The value 65535 is
        // already in v and is stored below: typing 70000 shows and keeps 65535.
        m_bFilling = true;
        msg.pSender->SetText("65535");
        m_bFilling = false;
        // Told beside the edit as it is held back, as on the other pages.
        if (m_pTips) {
            char line[256];
            std::snprintf(line, sizeof line, LangStr(kPortRangeText), 1, int(kHighestPort));
            m_pTips->ShowError(line, msg.pSender);
        }
    }
    const auto store = [&](uint8_t* at) {
        if (LoadLe16(at) != v) StoreLe16(at, v);
        SetChannel(1);
    };
    static const struct {
        const char* edit;
        size_t at;
    } kHeader[] = {{"nvrnatport", kNvrNatPortAt}, {"dvssearchport", kDvsSearchAt}, {"dvsnatport", kDvsNatPortAt}};
    for (const auto& h : kHeader)
        if (name == h.edit) return store(m_tEdit.nat + h.at);
    static const struct {
        const char* edit;
        size_t at;
    } kChannel[] = {{"natmainvideoport", kMainNatAt}, {"nataudioport", kAudioNatAt}, {"natsecvideoport", kSecNatAt}};
    for (const auto& c : kChannel)
        if (name == c.edit) {
            // A channel without an entry in the NAT record drops the text; this path does not
            // create one.
            if (uint8_t* e = FindEntry(m_bySelDev, m_bySelChn)) store(e + c.at);
            return;
        }
    if (name == "nvrsearchport") {
        if (v != SearchPort()) m_bPortChanged = true;
        return store(m_tEdit.port + kSearchAt);
    }
    // An RTSP-block NAT port sets both ports of its pair; the NVR-side edit keeps its text.
    static const struct {
        const char* edit;
        size_t at;
    } kPilex[] = {{"pilexrtspnatport", 0}, {"pilexrtpnatport", 4}, {"pilexresendnatport", 8}};
    for (const auto& p : kPilex)
        if (name == p.edit) {
            // Bytes at..at+1 and at+2..at+3 get the same port, so "pilexrtpnatport" fills offsets
            // 4 and 6.
            StoreLe16(m_tEdit.pilex + p.at, v);
            StoreLe16(m_tEdit.pilex + p.at + 2, v);
            SetChannel(1);
            return;
        }
}

bool CNcSysMgrNat::Notify(TNotifyUI& msg) {
    // The notice and the timer arrive with the window message number in dwTimestamp. They are
    // handled before pSender is looked at, and return false so that they do not count as consumed.
    if (msg.dwTimestamp == WM_NCLIB_NVR_PAR_CHA_NTY && msg.lParam) {
        OnUpnpNotice(reinterpret_cast<const uint8_t*>(msg.lParam));
        return false;
    }
    if (msg.dwTimestamp == WM_TIMER) {
        OnTimer(UINT_PTR(msg.wParam));
        return false;
    }
    if (!msg.pSender) return false;
    const std::string name = msg.pSender->GetName().GetData();
    const char* type = msg.sType.GetData();
    const auto is = [type](const char* t) { return strcasecmp(type, t) == 0; };
    const auto any = [&name](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (name == n) return true;
        return false;
    };
    if (name == "natnvrinnat" && is(uinotify::kBnClick)) {
        OnNatSwitch();
    } else if (is(uinotify::kEnTextchanged) &&
               any({"nvrnatport", "dvssearchport", "dvsnatport", "natmainvideoport", "nataudioport", "natsecvideoport",
                    "nvrsearchport", "pilexrtspnatport", "pilexrtpnatport", "pilexresendnatport"})) {
        OnPortText(msg);
    } else if (is(uinotify::kEnTextchanged) && any({"pilexrtspport", "pilexrtpport", "pilexresendport"})) {
    } else if (name == "checknat" && is(uinotify::kBnClick)) {
        const bool on = Checked("checknat");
        for (const char* n : {"nataudioport", "natmainvideoport", "natsecvideoport"}) Enable(n, on);
        // The flag goes into the entry of the selected channel; without an entry the record and
        // the change mark stay as they are.
        if (uint8_t* e = FindEntry(m_bySelDev, m_bySelChn)) {
            e[kChnNatOnAt] = on ? 1 : 0;
            SetChannel(1);
        }
    } else if (name == "dvschannel" && is(uinotify::kCbnItemselect)) {
        ShowChannel(true);
    } else if (is(uinotify::kKillfocus) &&
               any({"nvraudioport", "nataudioport", "nvrmainvideoport", "natmainvideoport", "nvrsecvideoport",
                    "natsecvideoport", "nvrnatport", "dvssearchport", "dvsnatport", "nvrsearchport"})) {
        CheckData(nullptr);
    } else if (name == "natadvanced" && is(uinotify::kBnClick)) {
        if (CControlUI* c = Find("horadnanced")) c->SetVisible(!c->IsVisible());
    } else if (name == "natstartupnp" && is(uinotify::kBnClick)) {
        // The edited byte is taken from the box, and the table is rebuilt last because its rows
        // depend on that box.
        ApplyModeRule();
        m_tEdit.upnp[kUpnpOnAt] = Checked("natstartupnp") ? 1 : 0;
        SetChannel(1);
        RebuildPortTable();
    } else if (name == "natupnpmode" && is(uinotify::kCbnItemselect)) {
        auto* mode = static_cast<CComboUI*>(Find("natupnpmode"));
        if (mode && mode->GetCurSel() >= 0) m_tEdit.upnp[kUpnpModeAt] = uint8_t(mode->GetCurSel());
        SetChannel(1);
    } else if (name == "listupnp" && is(uinotify::kLlenItemdbclick)) {
        EditPortPair();
    } else {
        return false;
    }
    return true;
}

void CNcSysMgrNat::OpenWaitPanel(const char* text) {
    CControlUI* panel = Find("nvrupnp_waitting_wnd");
    if (!panel) return;
    if (CControlUI* body = Find("_Skin_Bk_Control_")) {
        // The panel floats over the page body, inset by 8 and by 30 at the top: a body of 0, 0,
        // 600, 400 gives 8, 30, 592, 392.
        RECT rc = body->GetPos();
        rc.left += 8;
        rc.top += 30;
        rc.right -= 8;
        rc.bottom -= 8;
        panel->SetFloat(true);
        panel->SetPos(rc);
    }
    panel->SetVisible(true);
    SetText("nvrupnp_waitting_textinfo", text);
    if (CControlUI* cartoon = Find("nvrupnp_waitting_cartoon")) {
        cartoon->SetBkImage("nvrdiskmgr_wait1.png");
        cartoon->SetTag(1);
    }
    m_nFrame = 1;
    m_bAnimating = true;
    if (HWND w = m_pOwner ? m_pOwner->GetPaintWindow() : nullptr) ::SetTimer(w, kAnimTimer, kAnimMs, nullptr);
}

void CNcSysMgrNat::CloseWaitPanel() {
    SetText("nvrupnp_waitting_textinfo", "");
    if (CControlUI* cartoon = Find("nvrupnp_waitting_cartoon")) {
        cartoon->SetBkImage("nvrdiskmgr_wait1.png");
        cartoon->SetTag(1);
    }
    m_nFrame = 1;
    StopTimer(kAnimTimer);
    Show("nvrupnp_waitting_wnd", false);
}

void CNcSysMgrNat::StopTimer(UINT_PTR id) {
    // Each timer has a flag that says it is running. Stopping clears it first, so a second stop
    // does nothing and Waiting() turns false even if the window is already gone.
    bool& running = id == kAnimTimer ? m_bAnimating : m_bWaiting;
    if (!running) return;
    running = false;
    if (HWND w = m_pOwner ? m_pOwner->GetPaintWindow() : nullptr)
        if (::IsWindow(w)) ::KillTimer(w, id);
}

void CNcSysMgrNat::OnTimer(UINT_PTR id) {
    // KillTimer does not take back a WM_TIMER already in the queue, so a late tick is recognised
    // by its cleared flag and ignored.
    if (id == kAnimTimer && m_bAnimating) {
        // Counts 1, 2, ... 10, 1; a value outside that range also restarts at 1.
        m_nFrame = m_nFrame >= kFrames || m_nFrame < 1 ? 1 : m_nFrame + 1;
        if (CControlUI* cartoon = Find("nvrupnp_waitting_cartoon"))
            if (cartoon->GetTag() != UINT_PTR(m_nFrame)) {
                char image[64];
                std::snprintf(image, sizeof image, "file='nvrdiskmgr_wait%d.png'", m_nFrame);
                cartoon->SetBkImage(image);
                cartoon->SetTag(UINT_PTR(m_nFrame));
            }
    } else if (id == kWaitTimer && m_bWaiting) {
        EndWait();
    }
}

// The common end of the wait, reached by the notice or by the time-out. The timer is stopped
// before the restart question, so a tick that comes later finds m_bWaiting false and does not end
// the wait twice.
void CNcSysMgrNat::EndWait() {
    StopTimer(kWaitTimer);
    CloseWaitPanel();
    SetChannel(0);
    AskRestartIfMarked();
}

void CNcSysMgrNat::OnUpnpNotice(const uint8_t* rec) {
    // Notices of other record types come through the same message and are passed over.
    if (rec[0] != kUpnpType) return;
    const uint16_t len = LoadLe16(rec + 1);
    if (len != kUpnpLen) {
        // Not the record the page waits for: the wait goes on until its notice or time-out.
        UikitLogInfo("NVR_CONFIG_UPNPPARAM参数结构体的长度不对.\n");
        return;
    }
    // Both copies take the NVR's record, so the UPnP block counts as unedited afterwards and the
    // table shows the mapping states the NVR reported.
    std::memcpy(m_tEdit.upnp, rec + kNoticeHeader, kUpnpLen);
    std::memcpy(m_tLoaded.upnp, rec + kNoticeHeader, kUpnpLen);
    RebuildPortTable();
    EndWait();
}

/*
 * Edits named schemes of camera streams that a pane rolls through, with one list for the schemes
 * and one for the selected scheme's streams. The records belong to the data centre and are changed
 * in place: SelectScheme fills the stream list from a record, while drops, deletions and clearing
 * write back to it. A shared set of ids marks schemes with unsaved edits until SaveScheme
 * succeeds. List rows carry a scheme id or a packed stream entry in value2, which leads back to
 * the record. A second dialog asks for a new scheme's name, and both windows delete themselves on
 * their final message.
 */
#include "client/liveview/monitor_wnd_chn_roll_visit.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <strings.h>

#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/monitor_wnd_desktop_new_scheme.h"
#include "client/uikit/dialog_base.h"
#include "client/uikit/multi_item_list.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"

namespace {

// Both bounds are themselves allowed values.
constexpr int kMinDwell = 15, kMaxDwell = 3600;
// The row limit lies below the entry limit, so a list at its limit still fits into one record.
constexpr int kMaxStreamRows = 200;
constexpr int kMaxEntries = 256;  // entries a scheme record holds
// The one NVR state in which EntryText asks for channel names.
constexpr int kLoggedIn = 4;
constexpr UINT kInfo = MB_OK | MB_TASKMODAL;
constexpr UINT kQuestion = MB_YESNO | MB_TASKMODAL;
const char kSchemeIcon[] = "ecr_scheme_item_icon.png";
const char kStreamIcon[] = "ecr_enc_src_item_icon.png";

// Control names match whatever their case, so "ok" in a skin answers to "Ok".
bool Is(const CDuiString& name, const char* what) { return strcasecmp(name, what) == 0; }

// One byte each, from the lowest: local id, device, channel, and 1 for the major stream. Entry(2,
// 5, 3, true) gives 0x01030502. EntryText and StreamText take it apart the same way, so the layout
// must change in all three together.
uint32_t Entry(uint8_t localId, uint8_t dev, uint8_t chn, bool major) {
    return uint32_t(localId) | uint32_t(dev) << 8 | uint32_t(chn) << 16 | uint32_t(major ? 1 : 0) << 24;
}

// The stream's name after the channel's text, a blank between.
std::string StreamText(uint32_t entry) { return std::string(" ") + ((entry >> 24) == 1 ? LangStr(63) : LangStr(64)); }

// Keeps loops over adwChn inside the array even if a record claims more entries than it holds.
int EntryCount(const TCycleInfo& c) { return c.ChnNum < kMaxEntries ? c.ChnNum : kMaxEntries; }

// strnlen stops at the array's end, so a name that fills it without a terminating zero is still
// read correctly.
std::string NameOf(const TCycleInfo& c) { return std::string(c.CycleName, strnlen(c.CycleName, sizeof c.CycleName)); }

// The row of a row control's icon or label: the sender's parent's parent.
CControlUI* RowOf(CControlUI* sender) {
    CControlUI* p = sender ? sender->GetParent() : nullptr;
    return p ? p->GetParent() : nullptr;
}

// Shared by the whole process, so the marks outlive the window and OnWindowInit can show them
// again. As the key is an id, a deleted scheme has to be taken out.
std::set<uint8_t>& ModifiedIds() {
    static std::set<uint8_t> ids;
    return ids;
}

}  // namespace

// Use the result only when true is returned, since device and channel are written before the
// checks. An NVR without a local id fails silently; a full list and a failed channel lookup each
// show a message.
bool TakeDroppedCamera(IChnRollHost* host, uintptr_t value, bool listFull, const std::function<void(const char*)>& info,
                       TDroppedCamera* out) {
    // The value packs three bytes: 0x020301 means instance 2, device 3, channel 1.
    const uint16_t ins = uint16_t((value >> 16) & 0xFF);
    out->dev = uint8_t(value >> 8);
    out->chn = uint8_t(value);
    if (!host->LocalIdOfIns(ins, &out->localId)) return false;
    if (listFull) {
        info(LangStr(199));
        return false;
    }
    // The first channel is fetched but not used, as the drop names its own; the call matters for
    // its success and for the minor stream flag.
    uint8_t first = 0;
    if (!host->FirstEncChn(ins, out->dev, &first, &out->minor)) {
        info(LangStr(200));
        return false;
    }
    return true;
}

bool IsCycleModified(uint8_t id) { return ModifiedIds().count(id) != 0; }

void SetCycleModified(uint8_t id, bool modified) {
    if (modified)
        ModifiedIds().insert(id);
    else
        ModifiedIds().erase(id);
}

// Keeps the last typed name after the dialog has gone. The reference lets callers change it, and
// OnOk writes it even when the name is then refused.
std::string& ChnRollSchemeName() {
    static std::string name;
    return name;
}

// ---- window ----

LRESULT CMonitorWndEncChnRollVisit::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The name dialog calls back into this window on OK, so it is closed before its owner goes.
    if (uMsg == WM_DESTROY && m_pNewDlg && ::IsWindow(m_pNewDlg->GetHWND())) m_pNewDlg->Close(1);
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

// Stops drops while the window handle is still valid, then lets the normal close go on.
// OnFinalMessage revokes again for a window destroyed without WM_CLOSE.
LRESULT CMonitorWndEncChnRollVisit::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    m_drop.Revoke();
    bHandled = FALSE;
    return 0;
}

// The name dialog and the host lose their links first, as nothing may reach this object
// afterwards. The delete has to stay last, and the object must have been made with new.
void CMonitorWndEncChnRollVisit::OnFinalMessage(HWND hWnd) {
    m_drop.Revoke();
    if (m_pNewDlg) m_pNewDlg->ForgetOwner();
    if (m_pHost) m_pHost->OnChnRollWndGone(this);
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

CControlUI* CMonitorWndEncChnRollVisit::CreateControl(const char* pstrClass) {
    if (std::strcmp(pstrClass, "MultiItemTypeList") == 0) return new CMultiItemTypeListUI();
    if (std::strcmp(pstrClass, "MonitorECRSchememListItem") == 0) return new CMonitorECRSchememListItemUI();
    if (std::strcmp(pstrClass, "MonitorECREncSrcListItem") == 0) return new CMonitorECREncSrcListItemUI();
    return CDialogBase::CreateControl(pstrClass);
}

void CMonitorWndEncChnRollVisit::Notify(TNotifyUI& msg) {
    // Handled before the sender test, so initialisation does not depend on a sender.
    if (msg.sType == uinotify::kPnWindowinit) {
        OnWindowInit();
        return;
    }
    if (!msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (msg.sType == uinotify::kEnTextchanged) {
        if (Is(name, "RollIntervalTime")) OnIntervalChanged();
    } else if (msg.sType == uinotify::kECRSchemeItemClick) {
        if (auto* label = dynamic_cast<CMonitorListItemUI*>(msg.pSender))
            OnSchemeRowCommand(msg.pSender, label->GetCommand());
    } else if (msg.sType == uinotify::kECREncSrcItemClick) {
        if (auto* label = dynamic_cast<CMonitorListItemUI*>(msg.pSender))
            OnStreamRowCommand(msg.pSender, label->GetCommand());
    } else if (msg.sType == uinotify::kLnItemselect) {
        // Selecting a row in the stream list changes nothing here; only the scheme list leads to
        // another record.
        if (m_pSchemeList && msg.pSender == m_pSchemeList) SelectScheme(m_pSchemeList->GetCurSel());
    } else if (msg.sType == uinotify::kBnClick) {
        if (Is(name, "closebtn")) {
            // The control pointers are dropped before closing, so notifications that still arrive
            // end at the handlers' null tests.
            m_pSchemeList = m_pStreamList = nullptr;
            m_pNew = m_pClear = m_pStart = m_pStop = m_pClose = m_pInterval = nullptr;
            CloseWith(1);
        } else if (OnCaptionButton(name)) {
        } else if (Is(name, "New")) {
            ShowNewDialog();
        } else if (Is(name, "Start")) {
            OnStart();
        } else if (Is(name, "Stop")) {
            OnStop();
        } else if (Is(name, "Close")) {
            CloseWith(2);
        } else if (Is(name, "Clear")) {
            OnClearStreams();
        }
    }
}

// Without a host the answer is IDCANCEL, which callers that test for IDYES take as a refusal.
int CMonitorWndEncChnRollVisit::Box(const std::string& text, UINT style) {
    return m_pHost ? m_pHost->MessageBox(m_hWnd, text, style) : IDCANCEL;
}

int CMonitorWndEncChnRollVisit::Info(const char* text) { return Box(text, kInfo); }

// A failed read gives -1, which keeps it apart from an empty list, and loops up to m_nSchemes then
// do not run.
void CMonitorWndEncChnRollVisit::ListSchemes(bool reload) {
    m_nSchemes = 0;
    if (!m_pCenter || !m_pCenter->GetCycleChnList(m_apSchemes, &m_nSchemes, reload)) m_nSchemes = -1;
}

// Id 0 stands for no scheme, so it is never found.
bool CMonitorWndEncChnRollVisit::IsListedId(uint8_t id) const {
    for (int i = 0; id && i < m_nSchemes; i++)
        if (m_apSchemes[i]->CycleId == id) return true;
    return false;
}

// The row holds an id and no pointer, so the record is looked up afresh on each call. A row of
// another kind gives null.
TCycleInfo* CMonitorWndEncChnRollVisit::SchemeOfRow(CControlUI* row) {
    TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(row);
    if (!node || node->kind != MULTI_ITEM_ROLL_SCHEME || !m_pCenter || node->value2 <= 0) return nullptr;
    return m_pCenter->GetCycle(uint8_t(node->value2));
}

// The row is handed out even when no record belongs to it, so test the result and not the row.
TCycleInfo* CMonitorWndEncChnRollVisit::SelectedScheme(CControlUI** row) {
    CControlUI* r = m_pSchemeList ? m_pSchemeList->GetItemAt(m_pSchemeList->GetCurSel()) : nullptr;
    if (row) *row = r;
    return r ? SchemeOfRow(r) : nullptr;
}

// Sets the mark and the row's save icon together so that they agree. The record must not be null;
// the row may be.
void CMonitorWndEncChnRollVisit::MarkModified(CControlUI* row, TCycleInfo* c) {
    SetCycleModified(c->CycleId, true);
    if (m_pSchemeList && row) m_pSchemeList->SetSchemeItemSaveIcon(row, true);
}

// The data centre keeps the edited record itself, so saving writes all schemes.
bool CMonitorWndEncChnRollVisit::SaveScheme(CControlUI* row, TCycleInfo* c) {
    // A failed write leaves mark and icon in place, so the edits still count as unsaved.
    if (!m_pCenter->SchSaveAllCycleChn()) return false;
    SetCycleModified(c->CycleId, false);
    if (m_pSchemeList && row) m_pSchemeList->SetSchemeItemSaveIcon(row, false);
    return true;
}

// The id of the scheme assigned to the pane, or 0 for none. A null pane becomes index -1 and falls
// outside the 64 pane slots.
uint8_t CMonitorWndEncChnRollVisit::RolledBy(CMonitorBodyPaneUI* pane) {
    const int index = pane ? pane->PaneIndex() : -1;
    return m_pHost && index >= 0 && index < 64 ? m_pHost->PaneCycle(index) : 0;
}

void CMonitorWndEncChnRollVisit::ShowStart(bool start) {
    if (m_pStart) m_pStart->SetVisible(start);
    if (m_pStop) m_pStop->SetVisible(!start);
}

// ---- init and selection ----

void CMonitorWndEncChnRollVisit::OnWindowInit() {
    m_drop.Register(m_hWnd, this);
    // The class is checked before the cast, so a skin with another control under this name yields
    // null, not a wrong pointer.
    auto list = [this](const char* name) {
        CControlUI* c = m_PaintManager.FindControl(name);
        return c && std::strcmp(c->GetClass(), "MultiItemTypeListUI") == 0 ? static_cast<CMultiItemTypeListUI*>(c)
                                                                           : nullptr;
    };
    m_pSchemeList = list("RollSchemeList");
    m_pStreamList = list("EncChnSrcList");
    m_pNew = m_PaintManager.FindControl("New");
    m_pClear = m_PaintManager.FindControl("Clear");
    m_pStart = m_PaintManager.FindControl("Start");
    m_pStop = m_PaintManager.FindControl("Stop");
    m_pClose = m_PaintManager.FindControl("Close");
    m_pInterval = m_PaintManager.FindControl("RollIntervalTime");
    if (m_pStreamList)
        m_pStreamList->SetLanguageListener([this](CMultiItemTypeListUI* l) {
            if (l == m_pStreamList) ReloadStreamTexts();
        });
    if (!m_pSchemeList || !m_pCenter || !m_pPane) return;
    ListSchemes(true);
    if (m_nSchemes < 0) return;
    // The pane's current scheme is selected, or else the first row. The choice is a row number,
    // not an index into m_apSchemes, because skipped records leave no row: with ids 0, 4 and 7 and
    // scheme 7 rolling, it becomes 1.
    const uint8_t rolling = RolledBy(m_pPane);
    int select = 0;
    for (int i = 0; i < m_nSchemes; i++) {
        const TCycleInfo* c = m_apSchemes[i];
        if (!c->CycleId) continue;
        TMultiListItem item{kSchemeIcon, NameOf(*c), 0, c->CycleId};
        if (!m_pSchemeList->AddItem(MULTI_ITEM_ROLL_SCHEME, item)) continue;
        // Count minus one is the row just appended.
        if (IsCycleModified(c->CycleId))
            m_pSchemeList->SetSchemeItemSaveIcon(m_pSchemeList->GetItemAt(m_pSchemeList->GetCount() - 1), true);
        if (c->CycleId == rolling) select = m_pSchemeList->GetCount() - 1;
    }
    SelectScheme(select);
}

// Row texts contain language strings, so selecting the scheme again rebuilds them from its record.
void CMonitorWndEncChnRollVisit::ReloadStreamTexts() {
    if (m_pSchemeList) SelectScheme(m_pSchemeList->GetCurSel());
}

// An index of -1, for no selection, ends here with the lists unchanged.
void CMonitorWndEncChnRollVisit::SelectScheme(int index) {
    if (!m_pSchemeList || !m_pStreamList || index < 0 || index >= m_pSchemeList->GetCount()) return;
    CControlUI* row = m_pSchemeList->GetItemAt(index);
    TCycleInfo* c = SchemeOfRow(row);
    if (!c) return;
    m_pSchemeList->SelectItem(index, false);
    m_pSchemeList->SetSchemeItemEditing(row, true);
    m_pStreamList->RemoveAll();
    for (int i = 0; i < EntryCount(*c); i++) {
        const uint32_t e = c->adwChn[i];
        std::string text = EntryText(e);
        // An entry whose NVR is not known gets no row but stays in the record.
        if (text.empty()) continue;
        text += StreamText(e);
        m_pStreamList->AddItem(MULTI_ITEM_ROLL_SOURCE, TMultiListItem{kStreamIcon, text, 0, int32_t(e)});
    }
    // A dwell time below the minimum is raised in the record itself, 5 becoming 15 for example,
    // and counts as an unsaved edit.
    if (c->Interval < kMinDwell) {
        c->Interval = kMinDwell;
        MarkModified(row, c);
    }
    // The record and m_nDwell agree before the text is set, so if SetText leads to
    // OnIntervalChanged, that finds no difference and marks nothing.
    m_nDwell = c->Interval;
    if (m_pInterval) m_pInterval->SetText(std::to_string(m_nDwell).c_str());
    if (m_pClear) m_pClear->SetEnabled(m_pStreamList->GetCount() > 0);
    // Being assigned to the pane is not enough: Stop is offered only if the pane is also rolling
    // at this moment.
    const bool rolling = m_pPane && RolledBy(m_pPane) == c->CycleId && m_pPane->IsChnRolling();
    ShowStart(!rolling);
}

// Empty means that the NVR is unknown, and callers then add no row.
std::string CMonitorWndEncChnRollVisit::EntryText(uint32_t entry) {
    const uint8_t localId = uint8_t(entry), dev = uint8_t(entry >> 8), chn = uint8_t(entry >> 16);
    std::string name;
    int state = 0;
    uint16_t ins = 0;
    if (!m_pHost || !m_pHost->NvrByLocalId(localId, &name, &state, &ins)) return "";
    std::string text = "[" + name + "]";
    std::string chnName;
    // The channel is asked for only on a logged-in NVR. Channel "Door" of an offline device on NVR
    // "A" gives "[A]Door" and string 122.
    if (state != kLoggedIn)
        text += LangStr(123);
    else if (!m_pHost->ChannelName(ins, dev, chn, &chnName))
        text += LangStr(121);
    else
        text += chnName + (m_pHost->DeviceOnline(ins, dev) ? "" : LangStr(122));
    return text;
}

// ---- dwell time, start and stop ----

void CMonitorWndEncChnRollVisit::OnIntervalChanged() {
    const std::string text = m_pInterval ? m_pInterval->GetText().GetData() : "";
    // Text that is no number gives 0. m_nDwell takes even values out of range, so OnStart can
    // refuse them, while the record keeps its last valid time. Typing 120 passes through 1 and 12,
    // and only 120 reaches the record.
    m_nDwell = int(std::strtol(text.c_str(), nullptr, 10));
    CControlUI* row = nullptr;
    TCycleInfo* c = SelectedScheme(&row);
    if (m_nDwell < kMinDwell || m_nDwell > kMaxDwell || !c || c->Interval == m_nDwell) return;
    c->Interval = uint16_t(m_nDwell);
    MarkModified(row, c);
}

void CMonitorWndEncChnRollVisit::OnStart() {
    CControlUI* row = nullptr;
    TCycleInfo* c = SelectedScheme(&row);
    if (!c) return;
    // Unsaved edits are written before the roll starts, and a failed save stops the start.
    if (IsCycleModified(c->CycleId) && !SaveScheme(row, c)) {
        Info(LangStr(198));
        return;
    }
    // Tests what is typed, which can differ from the time in the record.
    if (m_nDwell < kMinDwell || m_nDwell > kMaxDwell) {
        if (m_pInterval) m_pInterval->SetFocus();
        // The text's two numbers are the bounds, written by this window.
        std::string text = LangStr(238);
        // Each pass replaces the first "%d" still left, so "%d to %d" becomes "15 to %d" and then
        // "15 to 3600".
        for (int bound : {kMinDwell, kMaxDwell}) {
            const size_t at = text.find("%d");
            if (at != std::string::npos) text.replace(at, 2, std::to_string(bound));
        }
        Box(text, kInfo);
        return;
    }
    if (c->ChnNum == 0) {
        Info(LangStr(197));
        return;
    }
    if (!m_pPane) return;
    const uint8_t rolled = RolledBy(m_pPane);
    // The list is read again so that the question comes up only if the scheme assigned to the pane
    // still exists. It is also asked when that scheme is the selected one.
    ListSchemes(false);
    if (rolled && IsListedId(rolled)) {
        const TCycleInfo* r = m_pCenter->GetCycle(rolled);
        if (Box(LangWithName(LangStr(289), r ? NameOf(*r) : ""), kQuestion) != IDYES) return;
    }
    // Stop replaces Start only when the pane reports that the roll has begun.
    if (m_pPane->StartChnRoll(c->CycleId, -1, true)) ShowStart(false);
}

void CMonitorWndEncChnRollVisit::OnStop() {
    if (!SelectedScheme() || !m_pPane) return;
    m_pPane->StopChnRollSaved(true);
    // The pane is asked afterwards, so Start does not come back while it is still rolling.
    if (!m_pPane->IsChnRolling()) ShowStart(true);
}

// ---- streams ----

void CMonitorWndEncChnRollVisit::OnClearStreams() {
    if (!m_pStreamList) return;
    m_pStreamList->RemoveAll();
    if (m_pClear) m_pClear->SetEnabled(false);
    CControlUI* row = nullptr;
    TCycleInfo* c = SelectedScheme(&row);
    if (!c) return;
    // Slots beyond ChnNum are kept at zero, here as well as after removals and drops. The change
    // stays in memory until the scheme is saved.
    std::memset(c->adwChn, 0, sizeof c->adwChn);
    c->ChnNum = 0;
    MarkModified(row, c);
}

void CMonitorWndEncChnRollVisit::OnStreamRowCommand(CControlUI* sender, const std::string& command) {
    if (command != "Enc_Src_Del" || !m_pStreamList) return;
    CControlUI* streamRow = RowOf(sender);
    TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(streamRow);
    if (!node) return;
    // Read before RemoveItem, as the node must not be used after it.
    const uint32_t value = uint32_t(node->value2);
    m_pStreamList->RemoveItem(node);
    if (m_pClear && m_pStreamList->GetCount() == 0) m_pClear->SetEnabled(false);
    CControlUI* row = nullptr;
    TCycleInfo* c = SelectedScheme(&row);
    if (!c) return;
    const int n = EntryCount(*c);
    for (int i = 0; i < n; i++) {
        if (c->adwChn[i] != value) continue;
        // Closes the gap and clears the last slot. With 4 entries and a match at index 1, two
        // entries move down, slot 3 becomes 0 and ChnNum 3. For the last entry the move is zero
        // bytes long. AddStream refuses duplicates, so the search can end at the first match.
        std::memmove(&c->adwChn[i], &c->adwChn[i + 1], sizeof(uint32_t) * size_t(n - i - 1));
        c->adwChn[n - 1] = 0;
        c->ChnNum = uint16_t(n - 1);
        MarkModified(row, c);
        break;
    }
}

void CMonitorWndEncChnRollVisit::OnSchemeRowCommand(CControlUI* sender, const std::string& command) {
    if (!m_pSchemeList) return;
    // Saving acts on the row that holds the sender, whereas deleting below acts on the selected
    // row.
    if (command == "Scheme_Save") {
        CControlUI* row = RowOf(sender);
        TCycleInfo* c = SchemeOfRow(row);
        if (c && IsCycleModified(c->CycleId)) SaveScheme(row, c);
        return;
    }
    if (command != "Scheme_Del") return;
    CControlUI* row = nullptr;
    TCycleInfo* c = SelectedScheme(&row);
    if (!c) return;
    const std::string name = NameOf(*c);
    ListSchemes(false);
    std::vector<CMonitorBodyPaneUI*> panes;
    // The panes assigned to this scheme are collected before asking, because they decide which
    // question is put.
    if (c->CycleId && IsListedId(c->CycleId))
        for (int p = 0; p < 64; p++)
            if (m_pHost && m_pHost->PaneCycle(p) == c->CycleId)
                if (CMonitorBodyPaneUI* pane = m_pHost->PaneOfGlobalIndex(p)) panes.push_back(pane);
    const bool rolled = !panes.empty();
    if (rolled) {
        if (Box(LangWithName(LangStr(304), name), kQuestion) != IDYES) return;
        // These panes are stopped before DelCycle, so the roll is ended while its record still
        // exists.
        for (CMonitorBodyPaneUI* pane : panes) {
            pane->StopChnRollSaved(true);
            if (!pane->IsChnRolling()) ShowStart(true);
        }
    } else if (Box(LangWithName(LangStr(291), name), kQuestion) != IDYES) {
        return;
    }
    // Position and id are copied now, since the record must not be read once DelCycle has removed
    // it.
    const int selected = m_pSchemeList->GetCurSel();
    const uint8_t id = c->CycleId;
    if (!m_pCenter->DelCycle(c)) return;
    // Otherwise a later scheme that got the same id would start out as modified.
    SetCycleModified(id, false);
    if (rolled) ShowStart(true);
    m_pSchemeList->RemoveItem(CMultiItemTypeListUI::NodeOfRow(row));
    // Moves to the row above the deleted one: 3 leads to 2, while 1 and 0 lead to 0. With no
    // scheme left, the stream list is emptied.
    if (m_pSchemeList->GetCount() > 0)
        SelectScheme(selected - 1 > 0 ? selected - 1 : 0);
    else if (m_pStreamList)
        m_pStreamList->RemoveAll();
}

// ---- new scheme ----

void CMonitorWndEncChnRollVisit::ShowNewDialog() {
    // Nothing here deletes the dialog, as it does so itself in OnFinalMessage.
    CDialogBase::ShowOnce(
        m_pNewDlg,
        {m_hWnd, "MonitorWndECRNewScheme", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME},
        [this] { return new CMonitorWndECRNewScheme(this); });
}

void CMonitorWndEncChnRollVisit::AddScheme(const std::string& name) {
    if (!m_pCenter || !m_pSchemeList) return;
    // Only a draft, freed on return; the row is built from the record that the data centre returns
    // for the new id.
    auto c = std::make_unique<TCycleInfo>();
    std::memset(c.get(), 0, sizeof *c);
    // A name too long for the field is cut to fit, and the row then shows the stored form.
    std::snprintf(c->CycleName, sizeof c->CycleName, "%s", name.c_str());
    // Takes over the dwell time now in the field, or 15 if it does not fit into 16 bits. A time
    // that is too short passes here and is raised by SelectScheme.
    c->Interval = uint16_t(m_nDwell >= 0 && m_nDwell <= 0xFFFF ? m_nDwell : kMinDwell);
    const uint8_t id = m_pCenter->AddCycle(*c);
    // Id 0 means that no scheme was added.
    if (!id) return;
    ListSchemes(false);
    const TCycleInfo* added = m_pCenter->GetCycle(id);
    if (!added) return;
    m_pSchemeList->AddItem(MULTI_ITEM_ROLL_SCHEME, TMultiListItem{kSchemeIcon, NameOf(*added), 0, id});
    SelectScheme(m_pSchemeList->GetCount() - 1);
}

// ---- drops ----

bool CMonitorWndEncChnRollVisit::AddStream(uint32_t entry) {
    // A stream already listed is selected and scrolled into view instead of being added twice. The
    // false result tells the caller that nothing changed. The stream list must exist, which OnDrop
    // checks.
    for (int i = 0; i < m_pStreamList->GetCount(); i++) {
        TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(m_pStreamList->GetItemAt(i));
        if (node && uint32_t(node->value2) == entry) {
            m_pStreamList->SelectItem(i, false);
            m_pStreamList->EnsureVisible(i);
            return false;
        }
    }
    std::string text = EntryText(entry);
    if (text.empty()) return false;
    text += StreamText(entry);
    return m_pStreamList->AddItem(MULTI_ITEM_ROLL_SOURCE, TMultiListItem{kStreamIcon, text, 0, int32_t(entry)}) !=
           nullptr;
}

// False is returned only for a foreign tag. Drops of the known kind count as taken even when they
// add nothing.
bool CMonitorWndEncChnRollVisit::OnDrop(const char* tag, uint32_t type, uintptr_t value) {
    if (!tag || std::strcmp(tag, "MDLDragDataObject") != 0) return false;
    if (!m_pStreamList || !m_pStreamList->IsCursorInList() || !m_pHost) return true;
    bool added = false;
    // Type 2 adds the major stream and the minor one if there is one, type 3 the major alone and
    // type 4 the minor alone. Type 1 stands for a whole NVR.
    if (type >= 2 && type <= 4) {
        TDroppedCamera cam;
        if (!TakeDroppedCamera(
                m_pHost, value, m_pStreamList->GetCount() >= kMaxStreamRows, [this](const char* text) { Info(text); },
                &cam))
            return true;
        added = AddStream(Entry(cam.localId, cam.dev, cam.chn, type != 4));
        // The second stream needs its own limit test: at 199 rows the major one still fits and the
        // minor one brings the message. AddStream stands left of the || so that it runs even when
        // added is already true.
        if (type == 2 && cam.minor) {
            if (m_pStreamList->GetCount() < kMaxStreamRows)
                added = AddStream(Entry(cam.localId, cam.dev, cam.chn, false)) || added;
            else
                Info(LangStr(199));
        }
    } else if (type == 1) {
        uint8_t localId = 0;
        std::vector<TRollDevice> devices;
        if (!m_pHost->NvrDevices(value, &localId, &devices)) return true;
        for (const TRollDevice& d : devices) {
            // Rows added before the limit was reached stay, and still go into the record below.
            if (m_pStreamList->GetCount() >= kMaxStreamRows) {
                Info(LangStr(199));
                break;
            }
            if (!d.hasEncChn) continue;
            // For an offline device channel 0 is used, not the reported first channel.
            const uint8_t chn = d.online ? d.firstChn : 0;
            added = AddStream(Entry(localId, d.dev, chn, true)) || added;
            if (d.minor) added = AddStream(Entry(localId, d.dev, chn, false)) || added;
        }
    } else {
        return true;
    }
    // Without a new row the record is left alone and not marked as modified.
    if (!added) return true;
    if (m_pClear) m_pClear->SetEnabled(m_pStreamList->GetCount() > 0);
    CControlUI* row = nullptr;
    if (TCycleInfo* c = SelectedScheme(&row)) {
        // The record is rebuilt from the rows, so the roll order is the order of the list.
        int n = 0;
        std::memset(c->adwChn, 0, sizeof c->adwChn);
        for (int i = 0; i < m_pStreamList->GetCount() && n < kMaxEntries; i++)
            if (TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(m_pStreamList->GetItemAt(i)))
                c->adwChn[n++] = uint32_t(node->value2);
        c->ChnNum = uint16_t(n);
        MarkModified(row, c);
        m_pStreamList->SelectItem(m_pStreamList->GetCount() - 1, false);
    }
    return true;
}

// ---- name dialog ----

CNcLocalDataCenter* CMonitorWndECRNewScheme::Center() { return m_pOwner ? m_pOwner->Center() : nullptr; }

// The owner is told before the object goes, so that its pointer does not outlive the dialog.
// m_pOwner is null if the owner went first.
void CMonitorWndECRNewScheme::OnFinalMessage(HWND hWnd) {
    if (m_pOwner) m_pOwner->OnNewDialogGone();
    CDialogBase::OnFinalMessage(hWnd);
    delete this;
}

void CMonitorWndECRNewScheme::Notify(TNotifyUI& msg) {
    if (msg.sType != uinotify::kBnClick || !msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    if (Is(name, "closebtn") || Is(name, "Cancel"))
        CloseWith(2);
    else if (Is(name, "Ok"))
        OnOk();
}

// Each refusal returns without closing, so the name can be corrected and tried again.
void CMonitorWndECRNewScheme::OnOk() {
    CControlUI* edit = m_PaintManager.FindControl("SchemeName");
    // A reference, so the assignment below changes the shared name itself.
    std::string& name = ChnRollSchemeName();
    name = edit ? edit->GetText().GetData() : "";
    auto info = [this](const char* text) {
        const std::string s = text;
        if (m_pOwner) m_pOwner->Box(s, kInfo);
    };
    if (name.empty()) {
        info(LangStr(190));
        return;
    }
    TCycleInfo* list[64] = {};
    int count = 0;
    if (CNcLocalDataCenter* c = Center(); c && c->GetCycleChnList(list, &count, false)) {
        // The array has 64 places, so 64 schemes are the limit, tested before the search for equal
        // names.
        if (count >= 64) {
            info(LangStr(195));
            return;
        }
        // The comparison is exact, so "Gate" and "gate" may both exist.
        for (int i = 0; i < count; i++)
            if (NameOf(*list[i]) == name) {
                info(LangStr(189));
                return;
            }
    }
    // The scheme is added before closing, while the link to the owner still stands.
    if (m_pOwner) m_pOwner->AddScheme(name);
    CloseWith(1);
}

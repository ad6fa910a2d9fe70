/*
 * Drives the scheme list window, in which each scheme row carries only a scheme id and a mark
 * while the records stay in the data centre. Notify sends clicks by control name to handlers,
 * which find the record again through SchemeOfRow, change it and then its row, or the other way
 * round, and call MarkModified. That raises g_bDesktopSchemeModified, which SaveSchemes lowers
 * after a successful save. Names come from a separate dialog that calls back into this class, and
 * the roll itself runs in m_pBody, with m_dwCycleRunning deciding which roll buttons show.
 */
#include "client/liveview/monitor_wnd_desktop_scheme.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "client/liveview/monitor_body.h"
#include "client/uikit/dialog_base.h"
#include "client/uikit/multi_item_list.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/notify_types.h"

bool g_bDesktopSchemeModified = false;

namespace {

constexpr int kSchemeSlots = 64;
constexpr int kMinInterval = 10, kMaxInterval = 3600;
constexpr UINT kInfo = MB_OK | MB_TASKMODAL;
const char kSchemeIcon[] = "res='486' restype='png'";

bool Is(const CDuiString& name, const char* what) { return strcasecmp(name, what) == 0; }

// The name is read with a bound because it may fill its field without a terminating zero. value1
// carries the roll mark and value2 the id by which SchemeOfRow finds the record again, so both
// must be set for a row to work.
TMultiListItem ItemOf(const TSchemeInfo& s) {
    TMultiListItem item;
    item.image = kSchemeIcon;
    item.title = std::string(s.SchemeName, strnlen(s.SchemeName, sizeof s.SchemeName));
    item.value1 = s.IsDefault;
    item.value2 = s.SchemeId;
    return item;
}

}  // namespace

LRESULT CMonitorWndDesktopScheme::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Name dialogs are asked to close while this object still exists. One that lives longer is cut
    // loose by ForgetOwner in OnFinalMessage.
    if (uMsg == WM_DESTROY) {
        if (m_pRenameDlg && ::IsWindow(m_pRenameDlg->GetHWND())) m_pRenameDlg->Close(1);
        if (m_pNewDlg && ::IsWindow(m_pNewDlg->GetHWND())) m_pNewDlg->Close(1);
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}

void CMonitorWndDesktopScheme::OnFinalMessage(HWND hWnd) {
    // Dialogs still alive must not report to a manager that is gone.
    if (m_pRenameDlg) m_pRenameDlg->ForgetOwner();
    if (m_pNewDlg) m_pNewDlg->ForgetOwner();
    if (m_pHost) m_pHost->OnDesktopSchemeWndGone(this);
    CDialogBase::OnFinalMessage(hWnd);
    // The object frees itself here, so it must have been created with new, and nothing may touch a
    // member after this line.
    delete this;
}

LRESULT CMonitorWndDesktopScheme::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // Handlers test m_pList before they use rows, so clearing it turns late clicks and dialog
    // answers into no-ops while the window goes down. Leaving bHandled FALSE lets the normal close
    // go on.
    m_pList = nullptr;
    bHandled = FALSE;
    return 0;
}

CControlUI* CMonitorWndDesktopScheme::CreateControl(const char* pstrClass) {
    if (std::strcmp(pstrClass, "MultiItemTypeList") == 0) return new CMultiItemTypeListUI();
    return CDialogBase::CreateControl(pstrClass);
}

// The buttons of a row, and of the window, that act at once.
const CMonitorWndDesktopScheme::TRowButton CMonitorWndDesktopScheme::kRowButtons[] = {
    {"scheme_list_item_checkbox", &CMonitorWndDesktopScheme::OnRowCheck},
    {"scheme_list_item_upload", &CMonitorWndDesktopScheme::OnRowUpload},
    {"scheme_list_item_del", &CMonitorWndDesktopScheme::OnRowDelete},
};
const CMonitorWndDesktopScheme::TButton CMonitorWndDesktopScheme::kButtons[] = {
    {"New", &CMonitorWndDesktopScheme::ShowNewDialog}, {"Rename", &CMonitorWndDesktopScheme::ShowRenameDialog},
    {"Clear", &CMonitorWndDesktopScheme::OnClear},     {"Up", &CMonitorWndDesktopScheme::OnUp},
    {"Down", &CMonitorWndDesktopScheme::OnDown},       {"Save", &CMonitorWndDesktopScheme::OnSave},
    {"Start", &CMonitorWndDesktopScheme::OnStartRoll},
};

void CMonitorWndDesktopScheme::Notify(TNotifyUI& msg) {
    if (msg.sType == uinotify::kPnWindowinit) {
        OnWindowInit();
        return;
    }
    if (msg.sType != uinotify::kBnClick || !msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    // Row buttons: the row is the button's parent's parent.
    CControlUI* row = msg.pSender->GetParent() ? msg.pSender->GetParent()->GetParent() : nullptr;
    if (Is(name, "closebtn") || Is(name, "Close")) {
        CloseWith(IDCANCEL);
        return;
    }
    if (OnCaptionButton(name, ECaptionSwap::kBoth)) return;
    for (const auto& b : kRowButtons)
        if (Is(name, b.name)) return (this->*b.run)(row);
    for (const auto& b : kButtons)
        if (Is(name, b.name)) return (this->*b.run)();
    // These names stay out of the tables because each has a condition of its own. OnSelectAll uses
    // m_pList without testing it and relies on the check made here.
    if (Is(name, "scheme_list_item_download")) {
        if (m_pList) OnRowDownload(row);
    } else if (Is(name, "SelAll")) {
        if (m_pList) OnSelectAll();
    } else if (Is(name, "Stop")) {
        if (m_pCenter && m_pCenter->m_dwCycleRunning) OnStopRoll();
    }
}

// ---- rows ----

TSchemeInfo* CMonitorWndDesktopScheme::SchemeOfRow(CControlUI* row) {
    TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(row);
    // The range is tested before the cast to uint8_t; otherwise an id of 257 would wrap to 1 and
    // return another scheme. A non-null result also proves that m_pCenter is set, which callers
    // use to skip that test.
    if (!node || node->kind != MULTI_ITEM_DESKTOP_SCHEME || !m_pCenter || node->value2 < 1 || node->value2 > 64)
        return nullptr;
    return m_pCenter->GetViewScheme(uint8_t(node->value2));
}

void CMonitorWndDesktopScheme::AppendRow(const TSchemeInfo& s) {
    if (m_pList) m_pList->AddItem(MULTI_ITEM_DESKTOP_SCHEME, ItemOf(s));
}

void CMonitorWndDesktopScheme::SelectRow(int index) {
    if (!m_pList || index < 0 || index >= m_pList->GetCount()) return;
    TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(m_pList->GetItemAt(index));
    if (node && node->kind == MULTI_ITEM_DESKTOP_SCHEME) m_pList->SelectItem(index, false);
}

void CMonitorWndDesktopScheme::SelectSchemeItem(int id) {
    if (id < 1 || id > 64 || !m_pList) return;
    for (int i = 0; i < m_pList->GetCount(); i++) {
        TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(m_pList->GetItemAt(i));
        if (node && node->kind == MULTI_ITEM_DESKTOP_SCHEME && node->value2 == id) {
            m_pList->SelectItem(i, false);
            m_pList->EnsureVisible(i);
            return;
        }
    }
}

void CMonitorWndDesktopScheme::MarkModified() {
    g_bDesktopSchemeModified = true;
    if (m_pSave) m_pSave->SetEnabled(true);
}

void CMonitorWndDesktopScheme::ShowRollButtons() {
    // Start and Stop are never shown together, and the interval is locked while a roll runs. The
    // state is read from the data centre, so m_dwCycleRunning has to be up to date before this is
    // called.
    const bool running = m_pCenter && m_pCenter->m_dwCycleRunning;
    if (m_pStart) m_pStart->SetVisible(!running);
    if (m_pStop) m_pStop->SetVisible(running);
    if (m_pInterval) m_pInterval->SetEnabled(!running);
}

int CMonitorWndDesktopScheme::Box(const char* text, UINT style) {
    // Without a host the answer is IDCANCEL, so a question asked this way counts as not confirmed.
    return m_pHost ? m_pHost->MessageBox(m_hWnd, text, style) : IDCANCEL;
}

// ---- window init ----

void CMonitorWndDesktopScheme::OnWindowInit() {
    m_pSave = m_PaintManager.FindControl("Save");
    m_pStart = m_PaintManager.FindControl("Start");
    m_pStop = m_PaintManager.FindControl("Stop");
    m_pSelAll = m_PaintManager.FindControl("SelAll");
    m_pInterval = m_PaintManager.FindControl("RollIntervalTime");
    CControlUI* list = m_PaintManager.FindControl("SchemeList");
    m_pList = list ? static_cast<CMultiItemTypeListUI*>(list->GetInterface("MultiItemTypeList")) : nullptr;
    // Falls back to the class name when the control does not answer to the interface name. Any
    // other control leaves m_pList null, and the window then works without rows.
    if (list && !m_pList && std::strcmp(list->GetClass(), "MultiItemTypeListUI") == 0)
        m_pList = static_cast<CMultiItemTypeListUI*>(list);
    if (m_pSave) m_pSave->SetEnabled(g_bDesktopSchemeModified);
    if (m_pBody) ShowRollButtons();
    if (m_pInterval && m_pCenter) {
        m_pInterval->SetText(std::to_string(m_pCenter->m_dwCycleInterval).c_str());
        m_pInterval->SetEnabled(!m_pCenter->m_dwCycleRunning);
    }
    if (!m_pCenter) return;
    // Rows are added in slot order with free slots skipped, so a row index is not a slot number:
    // with slots 1 and 3 in use, slot 3 becomes row 1.
    for (int slot = 1; slot <= kSchemeSlots; slot++) {
        const TSchemeInfo* s = m_pCenter->GetViewSchemeByIndex(slot);
        if (InUse(s)) AppendRow(*s);
    }
    if (m_pList && m_pList->GetCount() > 0) SelectRow(0);
}

// ---- row buttons ----

void CMonitorWndDesktopScheme::OnRowCheck(CControlUI* row) {
    TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(row);
    if (!m_pList || !node || node->kind != MULTI_ITEM_DESKTOP_SCHEME) return;
    // The row's own mark decides the new state: 0 becomes marked, anything else unmarked. The
    // record follows only if its scheme is in use.
    const bool mark = node->value1 == 0;
    m_pList->SetDesktopSchemeChecked(row, mark);
    TSchemeInfo* s = SchemeOfRow(row);
    if (!InUse(s)) return;
    s->IsDefault = mark ? 1 : 0;
    MarkModified();
}

void CMonitorWndDesktopScheme::OnRowUpload(CControlUI* row) {
    TSchemeInfo* s = m_pList ? SchemeOfRow(row) : nullptr;
    if (s && m_pCenter->UpdateViewScheme(s->SchemeId)) MarkModified();
}

void CMonitorWndDesktopScheme::OnRowDownload(CControlUI* row) {
    TSchemeInfo* s = SchemeOfRow(row);
    if (!s) return;
    // The order matters: the panes stop while the old view is still current, then the scheme is
    // loaded, the panes are divided among the windows for its screens, and only then is the layout
    // restored into them.
    if (m_pHost) m_pHost->StopAllBrowse();
    if (!m_pCenter->SelectViewScheme(s->SchemeId) || !m_pHost) return;
    m_pHost->SplitPanesForScheme();
    m_pHost->RestoreSavedLayout();
}

void CMonitorWndDesktopScheme::OnRowDelete(CControlUI* row) {
    TSchemeInfo* s = m_pList ? SchemeOfRow(row) : nullptr;
    if (!s) return;
    // Copied with a bound for the question, since the record's name field may have no terminating
    // zero.
    const std::string name(s->SchemeName, strnlen(s->SchemeName, sizeof s->SchemeName));
    if (!m_pHost || m_pHost->MessageBox(m_hWnd, LangWithName(LangStr(191), name),
                                        MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) != IDYES)
        return;
    const uint8_t id = s->SchemeId;
    for (int slot = 1; slot <= kSchemeSlots; slot++) {
        TSchemeInfo* t = m_pCenter->GetViewSchemeByIndex(slot);
        if (!t || t->SchemeId != id) continue;
        // A deleted record keeps its slot and id; style 0 is what makes InUse treat it as free.
        // Nothing moves up to fill the gap.
        t->SchemeStyle = t->SchemeStyle5 = t->SchemeStyle6 = t->SchemeStyle7 = t->SchemeStyle8 = 0;
        t->SchemeName[0] = '\0';
        t->IsDefault = 0;
    }
    const int index = m_pList->GetItemIndex(row);
    // The next selection is made while the old indexes still hold. Deleting row 1 of 3 selects row
    // 2, which then becomes row 1; deleting the last row selects row 0.
    SelectRow(index + 1 < m_pList->GetCount() ? index + 1 : 0);
    m_pList->RemoveItem(CMultiItemTypeListUI::NodeOfRow(row));
    MarkModified();
    // With no row left there is nothing to roll through, so a running roll is stopped.
    if (m_pList->GetCount() == 0 && m_pCenter->m_dwCycleRunning) OnStopRoll();
}

// ---- name dialogs ----

CMonitorWndDesktopNewScheme* CMonitorWndDesktopScheme::OpenNameDialog(bool newMode) {
    // The rename dialog takes the name again each time it is shown.
    return CDialogBase::ShowOnce(
        newMode ? m_pNewDlg : m_pRenameDlg,
        {m_hWnd, "MonitorWndDesktopNewScheme", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME},
        [this, newMode] { return new CMonitorWndDesktopNewScheme(newMode, this); },
        [newMode](CMonitorWndDesktopNewScheme* dlg) {
            if (!newMode) dlg->OnWindowInit();
        });
}

void CMonitorWndDesktopScheme::ShowNewDialog() { OpenNameDialog(true); }

void CMonitorWndDesktopScheme::ShowRenameDialog() {
    if (!m_pList) return;
    CControlUI* row = m_pList->GetItemAt(m_pList->GetCurSel());
    TSchemeInfo* s = row ? SchemeOfRow(row) : nullptr;
    if (!InUse(s)) return;
    // The shared name must be set before the dialog opens, because its OnWindowInit fills the edit
    // from it.
    DesktopSchemeName().assign(s->SchemeName, strnlen(s->SchemeName, sizeof s->SchemeName));
    // Remembers the row to rename, so that selecting another row while the dialog is open does not
    // change the target. OnNameDialogGone clears it.
    m_pRenameRow = row;
    OpenNameDialog(false);
}

const TSchemeInfo* CMonitorWndDesktopScheme::SchemeSlot(int slot) {
    return m_pCenter && slot >= 1 && slot <= kSchemeSlots ? m_pCenter->GetViewSchemeByIndex(slot) : nullptr;
}

void CMonitorWndDesktopScheme::AddScheme(const std::string& name) {
    uint8_t id = 0;
    // NewViewScheme reports the new id through its first argument, and the record is then fetched
    // by that id to build the row. The new row goes last and is selected.
    if (!m_pCenter || !m_pList || !m_pCenter->NewViewScheme(&id, name.c_str())) return;
    const TSchemeInfo* s = m_pCenter->GetViewScheme(id);
    if (!InUse(s)) return;
    m_pList->AddItemAt(MULTI_ITEM_DESKTOP_SCHEME, m_pList->GetCount(), ItemOf(*s));
    SelectRow(m_pList->GetCount() - 1);
    MarkModified();
}

void CMonitorWndDesktopScheme::RenameScheme(const std::string& name) {
    TSchemeInfo* s = m_pList && m_pRenameRow ? SchemeOfRow(m_pRenameRow) : nullptr;
    // The data centre renames first; if it refuses, the row keeps its old title and nothing is
    // marked as modified.
    if (!InUse(s) || !m_pCenter->RenameViewScheme(name.c_str(), s->SchemeId)) return;
    m_pList->SetItemTitle(m_pRenameRow, name.c_str());
    MarkModified();
}

void CMonitorWndDesktopScheme::ShowInfo(HWND over, CTextNo text) {
    if (m_pHost) m_pHost->MessageBox(over, LangStrOf(text), kInfo);
}

bool CMonitorWndDesktopScheme::AskYesNo(HWND over, const std::string& text) {
    return m_pHost && m_pHost->MessageBox(over, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CMonitorWndDesktopScheme::OnNameDialogGone(bool newMode) {
    if (newMode) {
        m_pNewDlg = nullptr;
    } else {
        m_pRenameDlg = nullptr;
        m_pRenameRow = nullptr;
    }
}

// ---- list buttons ----

void CMonitorWndDesktopScheme::OnClear() {
    if (Box(LangStr(299), MB_YESNO | MB_TASKMODAL) != IDYES) return;
    if (m_pList) m_pList->RemoveAll();
    if (m_pCenter) m_pCenter->ClearViewSchemes();
    MarkModified();
}

void CMonitorWndDesktopScheme::MoveSelected(int step) {
    if (!m_pList || !m_pCenter) return;
    const int s = m_pList->GetCurSel(), other = s + step;
    // Stops at both ends of the list: moving row 0 up gives -1, and moving the last row down gives
    // the row count.
    if (s < 0 || other < 0 || other >= m_pList->GetCount()) return;
    CControlUI* row = m_pList->GetItemAt(s);
    CControlUI* next = m_pList->GetItemAt(other);
    TMultiListNode* a = CMultiItemTypeListUI::NodeOfRow(row);
    TMultiListNode* b = CMultiItemTypeListUI::NodeOfRow(next);
    if (!a || !b || a->kind != MULTI_ITEM_DESKTOP_SCHEME || b->kind != MULTI_ITEM_DESKTOP_SCHEME) return;
    TSchemeInfo* moved = SchemeOfRow(row);
    TSchemeInfo* neighbour = SchemeOfRow(next);
    if (InUse(moved) && InUse(neighbour)) {
        // Swaps the contents of two rows, not the row controls, so both items are copied before
        // either row is overwritten. Moving B up in A, B writes B to row 0 and A to row 1, selects
        // row 0, and then has the data centre move B by its id.
        const TMultiListItem mine = ItemOf(*moved), theirs = ItemOf(*neighbour);
        const uint8_t id = moved->SchemeId;
        m_pList->UpdateDesktopSchemeItem(s, MULTI_ITEM_DESKTOP_SCHEME, theirs);
        m_pList->UpdateDesktopSchemeItem(other, MULTI_ITEM_DESKTOP_SCHEME, mine);
        m_pList->SelectItem(other, false);
        if (step < 0)
            m_pCenter->MoveViewSchemeUp(id);
        else
            m_pCenter->MoveViewSchemeDown(id);
    }
    MarkModified();
}

bool CMonitorWndDesktopScheme::SaveSchemes() {
    // After a failed save the flag and the Save button stay as they are, so the changes still
    // count as unsaved and saving can be tried again.
    if (!m_pCenter || !m_pCenter->SchemeSaveData()) return false;
    g_bDesktopSchemeModified = false;
    if (m_pSave) m_pSave->SetEnabled(false);
    return true;
}

void CMonitorWndDesktopScheme::OnSave() {
    if (!SaveSchemes()) Box(LangStr(192), kInfo);
}

void CMonitorWndDesktopScheme::OnSelectAll() {
    auto* box = m_pSelAll ? static_cast<CCheckButtonUI*>(m_pSelAll->GetInterface("CheckButton")) : nullptr;
    // The box gives the state that all scheme rows take, whatever mark each had before. If the box
    // is missing, this is false and the marks are cleared.
    const bool mark = box && box->GetCheck();
    for (int i = 0; i < m_pList->GetCount(); i++) {
        CControlUI* row = m_pList->GetItemAt(i);
        TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(row);
        if (!node || node->kind != MULTI_ITEM_DESKTOP_SCHEME) continue;
        m_pList->SetDesktopSchemeChecked(row, mark);
        if (TSchemeInfo* s = SchemeOfRow(row)) s->IsDefault = mark ? 1 : 0;
    }
    MarkModified();
}

// ---- scheme roll ----

void CMonitorWndDesktopScheme::OnStartRoll() {
    if (!m_pBody || !m_pList || !m_pCenter) return;
    bool marked = false;
    // A roll needs at least one marked scheme; the loop ends at the first one found.
    for (int i = 0; i < m_pList->GetCount() && !marked; i++) {
        const TSchemeInfo* s = SchemeOfRow(m_pList->GetItemAt(i));
        marked = s && s->IsDefault;
    }
    if (!marked) {
        Box(LangStr(193), kInfo);
        return;
    }
    const std::string text = m_pInterval ? m_pInterval->GetText().GetData() : "";
    // strtol reads leading digits, so "30s" gives 30, while "abc" gives 0 and is refused below
    // like an empty field. Both limits are allowed: 10 and 3600 pass, 9 and 3601 do not.
    const long n = text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
    if (n < kMinInterval || n > kMaxInterval) {
        Box(LangStr(194), kInfo);
        return;
    }
    // Pending changes are saved before the roll starts, and a failed save cancels the start with
    // the interval still unchanged.
    if (g_bDesktopSchemeModified && !SaveSchemes()) {
        Box(LangStr(192), kInfo);
        return;
    }
    m_pCenter->m_dwCycleInterval = uint32_t(n);
    if (!m_pBody->StartSchemeRoll(int(n))) return;
    ShowRollButtons();
    // Reached only once the pane container has accepted the roll.
    m_pCenter->SchSaveAllCycleChn();
}

void CMonitorWndDesktopScheme::OnStopRoll() {
    if (!m_pCenter || !m_pCenter->m_dwCycleRunning || !m_pBody) return;
    m_pBody->StopSchemeRoll();
    // Cleared before ShowRollButtons, which reads this flag to bring Start back and unlock the
    // interval.
    m_pCenter->m_dwCycleRunning = 0;
    ShowRollButtons();
}

/*
 * Keeps the map tree and its four buttons in step with the data manager and turns clicks into
 * commands on it. Init binds the controls, registers the tree with the window and builds it if the
 * maps are loaded. After that, Update changes the tree on each manager event it handles, and
 * UpdateButtons derives the button states from the selected entry. The commands ask for data
 * through RunDialog and call the manager, whose events bring the result back to the tree.
 */
#include "client/emap/emap_tree_ui.h"

#include "client/emap/emap_messages.h"

#include <cstdio>

#include "client/emap/emap_add_area_ui.h"
#include "client/emap/emap_find_control.h"
#include "client/emap/emap_update_area_ui.h"
#include "client/emap/emap_update_map_ui.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/notify_types.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr char kQuestionCaption[] = "Corvane Desk";
// The dialogs' window styles: pop-up, visible, clipping, caption and system menu.
constexpr DWORD kDialogStyle = 0x96C80000, kDialogExStyle = 0x20000, kAppWindowExStyle = 0x40000;
constexpr int kAreaDialogW = 500, kAreaDialogH = 170;
constexpr int kAddMapOffsetX = 30, kAddMapOffsetY = 50;

// The dialog of `kind` centred on the owner, run modally. It is centred once made: the
// window takes its skin's size and place while it is created.
template <typename Dialog>
int RunCentred(Dialog& dlg, HWND owner, const char* name, int w, int h, DWORD exStyle) {
    // The dialog's centre is put on the owner's: for an owner spanning 100 to 1100 across and a
    // width of 500, x is 600 - 250 = 350.
    RECT rc{};
    if (owner) ::GetWindowRect(owner, &rc);
    const int x = (rc.left + rc.right) / 2 - w / 2, y = (rc.top + rc.bottom) / 2 - h / 2;
    // A window that cannot be made gives 0, which callers treat like a cancelled dialog, since
    // only 1 means accepted.
    if (!dlg.Create(owner, name, kDialogStyle, exStyle, x, y, w, h)) return 0;
    if (owner) CenterWindowOnOwner(&dlg, owner);
    return int(dlg.ShowModal());
}

}  // namespace

CEMapTreeUI::CEMapTreeUI(CPaintManagerUI* manager, CControlUI* root, CNCDataEMapManagerEx* data, TEMapTreeEnv env)
    : CEMapWndUI(manager, root), m_pData(data), m_env(std::move(env)) {
    // Attached before any control is bound, so events can arrive while m_pTree is still null;
    // Update returns early for that case.
    if (m_pData) m_pData->Attach(this);
}

CEMapTreeUI::~CEMapTreeUI() {
    if (m_pData) m_pData->Detach(this);
}

int CEMapTreeUI::BindControls() {
    CControlUI* list = nullptr;
    FindSubControlByNameStr(m_pPaintManager, "view_emapex_tree", m_pRoot, &list);
    // A second call keeps the existing tree. A control of another type fails the cast and leaves
    // m_pTree null, which the check below reports.
    if (auto* tree = dynamic_cast<CEMapTreeListUI*>(list); tree && !m_pTree)
        m_pTree = std::make_unique<CEMapMapTreeUI>(tree, m_pPaintManager, m_pData);
    struct {
        const char* name;
        CButtonUI** slot;
    } buttons[] = {{"mbtn_emap_browse", &m_pBrowse},
                   {"mbtn_emap_new", &m_pNew},
                   {"mbtn_emap_del", &m_pDelete},
                   {"mbtn_emap_rename", &m_pRename}};
    for (auto& b : buttons) {
        CControlUI* c = nullptr;
        FindSubControlByNameStr(m_pPaintManager, b.name, m_pRoot, &c);
        *b.slot = dynamic_cast<CButtonUI*>(c);
    }
    if (!m_pTree || !m_pBrowse || !m_pNew || !m_pDelete || !m_pRename) {
        NcLogError("CEMapTreeUI: the skin lacks the tree or one of its buttons");
        return 0;
    }
    // Set only when the tree and all four buttons exist, so code that has tested m_bBound can use
    // those pointers without further checks.
    m_bBound = 1;
    return 1;
}

int CEMapTreeUI::Init() {
    if (!BindControls()) return 0;
    m_pTree->Init();
    // The window receives a plain pointer; m_pTree remains the owner.
    if (m_pPaintManager && m_pPaintManager->GetPaintWindow())
        ::SendMessageA(m_pPaintManager->GetPaintWindow(), WM_NC_EMAP_VIEW_REG, EMAP_REG_TREE, LPARAM(m_pTree.get()));
    // Maps loaded before this point are shown at once; otherwise the tree is filled when
    // HINT_EMAP_MAPLIST arrives.
    if (m_pData && m_pData->IsLoaded()) {
        m_pTree->BuildSubtree(0);
        m_pTree->MarkCurrentMap(m_pData->m_byCurMapId);
    }
    UpdateButtons();
    return 1;
}

void CEMapTreeUI::Update(CObserver*, uint32_t event, uint32_t value, uint32_t) {
    if (!m_pTree) return;
    // The event value packs two numbers: the map id in the low half, cut to a byte, and a second
    // value in the high half. With HINT_EMAP_MODIFY, 0x00010007 gives id 7 and second 1, so node 7
    // gets its text refreshed; a second value of 2 or more would leave it alone.
    const uint8_t id = uint8_t(value & 0xFFFF);
    const uint32_t second = value >> 16;
    switch (event) {
        case HINT_EMAP_RELEASE:
            m_pTree->ClearTree();
            UpdateButtons();
            break;
        case HINT_EMAP_MAPLIST:
            m_pTree->BuildSubtree(0);
            m_pTree->MarkCurrentMap(m_pData->m_byCurMapId);
            UpdateButtons();
            break;
        case HINT_EMAP_SELECT:
            m_pTree->MarkCurrentMap(id);
            UpdateButtons();
            break;
        case HINT_EMAP_ADD:
            if (m_bBound) AddMapNode(id);
            UpdateButtons();
            break;
        case HINT_EMAP_DELETE:
            // Id 0 is the root entry, so its deletion empties the whole tree.
            if (id)
                m_pTree->RemoveMapNode(id);
            else
                m_pTree->ClearTree();
            UpdateButtons();
            break;
        case HINT_EMAP_MODIFY:
            if (second == 0 || second == 1) m_pTree->RefreshNodeText(id);
            break;
        default: break;
    }
}

void CEMapTreeUI::AddMapNode(uint8_t id) {
    TEMapInfo r;
    if (m_pData && m_pData->GetEMapInfo(id, &r)) m_pTree->AddMapRecord(r);
}

// Buttons and selection are handled first. Then a notification whose point lies on the visible
// list also goes to the tree, even if it was already taken above.
bool CEMapTreeUI::Notify(TNotifyUI& msg) {
    if (!m_bBound) return false;
    bool taken = false;
    if (msg.sType == uinotify::kBnClick) {
        struct {
            CButtonUI* button;
            void (CEMapTreeUI::*run)();
        } commands[] = {{m_pNew, &CEMapTreeUI::NewEntry},
                        {m_pDelete, &CEMapTreeUI::DeleteEntry},
                        {m_pRename, &CEMapTreeUI::RenameEntry},
                        {m_pBrowse, &CEMapTreeUI::BrowseEntry}};
        for (auto& c : commands)
            if (msg.pSender == c.button) {
                (this->*c.run)();
                taken = true;
            }
    } else if (msg.sType == uinotify::kLnItemselect && msg.pSender == m_pTree->List()) {
        UpdateButtons();
        taken = true;
    }
    CControlUI* list = m_pTree->List();
    const RECT rc = list->GetPos();
    if (list->IsVisible() && ::PtInRect(&rc, msg.ptMouse)) {
        m_pTree->Notify(msg);
        taken = true;
    }
    return taken;
}

int CEMapTreeUI::RefreshLanguage() {
    if (!m_bBound) return 0;
    m_pTree->RemarkCurrentMap(m_pData->m_byCurMapId);
    if (m_pData->m_byCurMapId != 0) m_pTree->ResetRootText();
    return 1;
}

void CEMapTreeUI::UpdateButtons() {
    if (!m_bBound) return;
    // Without loaded maps there is nothing to act on, so every button is off.
    if (!m_pData || !m_pData->IsLoaded()) {
        for (CButtonUI* b : {m_pBrowse, m_pNew, m_pDelete, m_pRename}) b->SetEnabled(false);
        return;
    }
    CEMapMapTreeUI::Node* node = m_pTree->GetSelectedNode();
    // With no selection, or below with an id the manager does not know, the buttons keep their
    // last state.
    if (!node) return;
    // On the root entry, New adds an area and Delete clears everything, while opening and renaming
    // have no meaning. The tooltip of New differs here because NewEntry adds a map, not an area,
    // under other entries.
    if (node->userValue == 0) {
        m_pNew->SetEnabled(true);
        m_pDelete->SetEnabled(true);
        m_pBrowse->SetEnabled(false);
        m_pRename->SetEnabled(false);
        m_pNew->SetToolTip(LangStr(41132));
        return;
    }
    TEMapInfo r;
    if (!m_pData->GetEMapInfo(node->userValue, &r)) return;
    m_pBrowse->SetEnabled(true);
    m_pDelete->SetEnabled(true);
    m_pRename->SetEnabled(true);
    // Only an area can take new maps, so New is off on a map entry. NewEntry tests the same
    // condition.
    m_pNew->SetEnabled(r.Type == EMAP_TYPE_AREA);
    m_pNew->SetToolTip(LangStr(41133));
}

int CEMapTreeUI::SelectedLevel() const {
    CEMapMapTreeUI::Node* node = m_pTree ? m_pTree->GetSelectedNode() : nullptr;
    return node ? node->level : -1;
}

void CEMapTreeUI::BrowseEntry() {
    CEMapMapTreeUI::Node* node = m_pTree ? m_pTree->GetSelectedNode() : nullptr;
    // The map already open is not selected again.
    if (node && node->userValue != m_pData->m_byCurMapId) m_pData->SelectMap(uint8_t(node->userValue));
}

void CEMapTreeUI::Say(const std::string& text, const std::string& caption) {
    if (m_env.message) m_env.message(text, caption);
}

int CEMapTreeUI::RunDialog(EEMapEntryDialog kind, uint8_t id, POINT screen, TEMapAddInfo* out) {
    // A hook replaces the built-in dialogs entirely and must then supply both the result and the
    // record.
    if (m_env.dialog) return m_env.dialog(kind, id, screen, out);
    const HWND owner = m_pPaintManager ? m_pPaintManager->GetPaintWindow() : nullptr;
    // A dialog's own refusals are boxes over the dialog: a box over the page would hand the
    // page its input back when answered, under the dialog that is still open.
    TEMapDlgEnv env;
    int result = 0;
    if (kind == EMAP_DLG_ADD_AREA) {
        CEMapAddNewAreaUI dlg(m_pData, env);
        // The record is copied while the dialog object still exists, and also after a cancel, so
        // callers must check for 1 before using it.
        result = RunCentred(dlg, owner, "EMapAddNewArea", kAreaDialogW, kAreaDialogH, kDialogExStyle);
        *out = dlg.AddInfo();
    } else if (kind == EMAP_DLG_ADD_MAP) {
        // This branch does not fill `out`: the add-map dialog is given the data manager itself,
        // and NewEntry uses neither the result nor the record.
        result = RunEMapAddMapDialog(owner, m_pData, id, screen, TEMapRect{}, env);
    } else if (kind == EMAP_DLG_EDIT_AREA) {
        CEMapUpdateAreaUI dlg(m_pData, id, env);
        result = RunCentred(dlg, owner, "EMapUpdateArea", CEMapUpdateAreaUI::kWidth, CEMapUpdateAreaUI::kHeight,
                            kDialogExStyle | kAppWindowExStyle);
        *out = dlg.AddInfo();
    } else {
        CEMapUpdateMapUI dlg(m_pData, id, env);
        result = RunCentred(dlg, owner, "EMapUpdateMap", CEMapUpdateMapUI::kWidth, CEMapUpdateMapUI::kHeight,
                            kDialogExStyle);
        *out = dlg.AddInfo();
    }
    return result;
}

void CEMapTreeUI::NewEntry() {
    if (!m_bBound) return;
    CEMapMapTreeUI::Node* node = m_pTree->GetSelectedNode();
    TEMapAddInfo info;
    // No selection counts as the root entry, where a new entry is an area.
    if (!node || node->userValue == 0) {
        if (RunDialog(EMAP_DLG_ADD_AREA, 0, POINT{}, &info) != 1) return;
        // The name is checked after the dialog has closed; a duplicate ends the command with a
        // message and creates nothing.
        if (m_pData->MapNameExists(0, info.szName)) {
            Say(LangStr(41105), LangStr(41106));
            return;
        }
        m_pData->CreateMap(info, 0);
        return;
    }
    TEMapInfo r;
    // Checked again although UpdateButtons disables the button, since this method is public and
    // can be called without a click.
    if (!m_pData->GetEMapInfo(node->userValue, &r) || r.Type != EMAP_TYPE_AREA) return;
    RECT list = m_pTree->List()->GetPos();
    // The dialog is placed near the list's corner: a list at (10, 80) gives (40, 130) in the
    // window, which is then converted to screen coordinates.
    POINT at{list.left + kAddMapOffsetX, list.top + kAddMapOffsetY};
    if (m_pPaintManager && m_pPaintManager->GetPaintWindow()) ::ClientToScreen(m_pPaintManager->GetPaintWindow(), &at);
    RunDialog(EMAP_DLG_ADD_MAP, r.EMapID, at, &info);
}

void CEMapTreeUI::DeleteEntry() {
    CEMapMapTreeUI::Node* node = m_pTree ? m_pTree->GetSelectedNode() : nullptr;
    if (!node) return;
    const uint8_t id = uint8_t(node->userValue);
    TEMapInfo r;
    // The root entry is not looked up, and r is not read for it later. Any other entry without a
    // record is stale: its node is removed directly, with no question and no DeleteMap call.
    if (id != 0 && !m_pData->GetEMapInfo(id, &r)) {
        NcLogError("删除地图失败，地图不在数据库中!");
        m_pTree->RemoveMapNode(id);
        return;
    }
    // The question depends on what would go: everything, an area, a map with maps below it, or a
    // single map. snprintf cuts a text longer than 511 bytes.
    char text[512];
    if (id == 0)
        snprintf(text, sizeof text, "%s", LangStr(41109));
    else if (r.Type == EMAP_TYPE_AREA)
        snprintf(text, sizeof text, LangStr(41003), r.EMapName);
    else if (node->hasChildren)
        snprintf(text, sizeof text, LangStr(41004), r.EMapName);
    else
        snprintf(text, sizeof text, LangStr(41005), r.EMapName);
    // Deleting needs an explicit yes; without a confirm hook nothing is deleted.
    if (m_env.confirm && m_env.confirm(text, kQuestionCaption)) m_pData->DeleteMap(id);
}

void CEMapTreeUI::RenameEntry() {
    CEMapMapTreeUI::Node* node = m_pTree ? m_pTree->GetSelectedNode() : nullptr;
    if (!node || node->userValue == 0) return;
    const uint8_t id = uint8_t(node->userValue);
    TEMapInfo r;
    if (!m_pData->GetEMapInfo(id, &r)) {
        Say(LangStr(41006), LangStr(41007));
        return;
    }
    TEMapAddInfo info;
    // The record's type picks the dialog. The built-in edit dialogs centre themselves on the
    // owner, so the point is left at zero.
    const EEMapEntryDialog kind = r.Type == EMAP_TYPE_AREA ? EMAP_DLG_EDIT_AREA : EMAP_DLG_EDIT_MAP;
    // The accepted record is applied; the tree follows the data manager's events.
    if (RunDialog(kind, id, POINT{}, &info) == 1) m_pData->ModifyMap(id, info);
}
